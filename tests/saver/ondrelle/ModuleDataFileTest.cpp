/*
 * Checks how a module's data file is looked up in the current folder and opened.
 * OpenModuleDataFile has three outcomes here: a loaded file, nullptr when an optional file is
 * absent, and an exception when a needed file is absent or a present one is damaged. Each test
 * works in its own CurrentTempFolder, and MessageOf turns an exception into text that can be
 * compared.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#include "saver/ondrelle/ModuleDataFile.h"
#include "saver/ondrelle/Ondrelle.h"
#include "tests/support/GlView.h"
#include "tests/support/TempFolder.h"
#include "tools/datpack/DatWriter.h"
#include "tools/datpack/JpegEncoder.h"

namespace {

using testing_support::CurrentTempFolder;

// Returns an empty string when nothing is thrown, so comparing with a non-empty message also
// proves that the action threw.
std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "";
}

TEST(ModuleDataFileTest, MissingFileIsNoErrorForThisModule) {
    CurrentTempFolder folder;
    const Ondrelle module;
    ASSERT_FALSE(module.NeedsDataFile());
    EXPECT_EQ(OpenModuleDataFile(module.SaverName() + ".dat", module.NeedsDataFile()), nullptr);
}

TEST(ModuleDataFileTest, MissingFileThatIsNeededNamesTheFileWithoutFolder) {
    CurrentTempFolder folder;
    EXPECT_EQ(MessageOf([] { OpenModuleDataFile("Ondrelle.dat", true); }),
              "Can't find Ondrelle.dat");
}

TEST(ModuleDataFileTest, AFolderOfThatNameIsNotTheDataFile) {
    CurrentTempFolder folder;
    // Something of the right name exists, but a folder counts as absent: nullptr when the file is
    // optional, the usual message when it is needed.
    std::filesystem::create_directory("Ondrelle.dat");
    EXPECT_EQ(OpenModuleDataFile("Ondrelle.dat", false), nullptr);
    EXPECT_EQ(MessageOf([] { OpenModuleDataFile("Ondrelle.dat", true); }),
              "Can't find Ondrelle.dat");
}

TEST(ModuleDataFileTest, PresentFileIsLoadedFromTheCurrentFolder) {
    CurrentTempFolder folder;
    Bitmap picture(8, 8);
    picture.Pixel(3, 3)[0] = 255;
    WriteDatFile("Ondrelle.dat", {ImageEntry("cloud.bmp", EncodeJpeg(picture))});

    // The flag says only whether absence is an error. A file that is there gets loaded with false
    // as well.
    const std::unique_ptr<DatFile> file = OpenModuleDataFile("Ondrelle.dat", false);
    ASSERT_NE(file, nullptr);
    const Bitmap* loaded = file->GetBitmap("cloud.bmp");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->width, 8);
}

TEST(ModuleDataFileTest, DamagedFileReportsTheContainersOwnError) {
    CurrentTempFolder folder;
    std::ofstream("Ondrelle.dat", std::ios::binary) << "\x05";  // ends inside the entry count

    // The expected text comes from DatFile itself, so this test does not fix its wording. It shows
    // that an optional file which is damaged still throws instead of counting as absent.
    const std::string expected = MessageOf([] { DatFile direct("Ondrelle.dat"); });
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(MessageOf([] { OpenModuleDataFile("Ondrelle.dat", false); }), expected);
}

}  // namespace
