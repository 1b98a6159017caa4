/*
 * Checks the mesh text parser in process, and the packer as a separate command whose exit code and
 * output are compared. The packing test writes its inputs to a scratch folder, packs them, then
 * reads the container back both through DatFile and through the command's --list mode, so that
 * writer and reader are held against each other. Failures are matched by message as well as by
 * status, so rewording an error means changing the tables here.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "AssetTestSupport.h"
#include "assets/DatFile.h"
#include "tools/datpack/DatWriter.h"
#include "tools/datpack/JpegEncoder.h"
#include "tools/datpack/MeshText.h"

namespace {

const std::string kDatpack = QUINDLE_DATPACK;

void WriteText(const std::string& path, const std::string& text) {
    WriteFileBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

TEST(MeshText, ReadsOffTextWithComments) {
    // Two triangles share the diagonal from vertex 0 to vertex 2. One comment follows the header
    // word and one follows a face, so both places must be skipped, and the 0.5 makes sure that
    // fractions survive.
    const MeshData mesh = ParseOffText(
        "OFF # a square\n"
        "4 2 0\n"
        "0 0 0\n1 0 0\n1 1 0\n0 1 0.5\n"
        "3 0 1 2\n"
        "3 0 2 3   # second half\n");
    // Stops the test on a wrong count, because the lines below index into the vector.
    ASSERT_EQ(mesh.vertices.size(), 4u);
    EXPECT_FLOAT_EQ(mesh.vertices[3].z, 0.5f);
    EXPECT_FLOAT_EQ(mesh.vertices[2].x, 1.0f);
    ASSERT_EQ(mesh.faces.size(), 2u);
    EXPECT_EQ(mesh.faces[1], (std::array<int32_t, 3>{0, 2, 3}));
}

TEST(MeshText, RejectsMalformedText) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "line 1: the text ends where the OFF header should follow"},
        {"PLY\n1 0 0\n", "line 1: the first word must be OFF"},
        {"OFF\n-1 0 0\n", "line 2: \"-1\" is not a valid vertex count"},
        {"OFF\n2 0 0\n0 0 0\n1 1\n", "line 4: the text ends where vertex coordinate should follow"},
        {"OFF\n1 0 0\n0 x 0\n", "line 3: \"x\" is not a valid vertex coordinate"},
        {"OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n4 0 1 2 0\n",
         "line 6: \"4\" is not a valid face size (only triangles, 3)"},
        {"OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 3\n", "line 6: \"3\" is not a valid vertex index"},
        {"OFF\n1 0 0\n0 0 0\n7\n", "line 4: unexpected \"7\" after the last face"},
    };
    for (const auto& [text, message] : cases) {
        try {
            ParseOffText(text);
            // Reached only if the parser returns normally.
            ADD_FAILURE() << "accepted: " << text;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Mesh text ") + message);
        }
    }
}

TEST(Datpack, PacksAndListsAContainer) {
    ScratchFolder folder;
    WriteFileBytes(folder.File("blocks.jpg"), EncodeJpeg(BlockPicture(24, 16)));
    WriteText(folder.File("tri.off"), "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n");
    const std::string dat = folder.File("packed.dat");

    // A bare name makes an entry without a payload, and name=file makes one with it. Entries keep
    // the order of the arguments.
    const CommandResult pack =
        RunCommand(kDatpack + " " + dat + " Blocks.bmp=" + folder.File("blocks.jpg") +
                   " hum.snd tri.off=" + folder.File("tri.off") + " notes.txt again.bmp=" +
                   folder.File("blocks.jpg") + " BLOCKS.BMP=" + folder.File("blocks.jpg"));
    ASSERT_EQ(pack.exitCode, 0) << pack.output;

    const DatFile file(dat);
    EXPECT_EQ(file.names(), (StringList{"Blocks.bmp", "hum.snd", "tri.off", "notes.txt",
                                        "again.bmp", "BLOCKS.BMP"}));
    ASSERT_NE(file.GetBitmap("again.bmp"), nullptr);
    EXPECT_EQ(file.GetBitmap("again.bmp")->width, 24);

    const CommandResult list = RunCommand(kDatpack + " --list " + dat);
    ASSERT_EQ(list.exitCode, 0) << list.output;
    // BLOCKS.BMP differs from entry 0 only in case, so it is listed as hidden but still counts
    // towards the 6. The entry again.bmp holds the same picture under a different name and stays
    // visible.
    EXPECT_EQ(list.output, dat +
                               ": 6 entries\n"
                               "  0  Blocks.bmp               image  24 x 16\n"
                               "  1  hum.snd                  sound\n"
                               "  2  tri.off                  mesh\n"
                               "  3  notes.txt                none\n"
                               "  4  again.bmp                image  24 x 16\n"
                               "  5  BLOCKS.BMP               image  hidden by entry 0\n");
}

TEST(Datpack, RefusesWrongInput) {
    ScratchFolder folder;
    WriteText(folder.File("text.jpg"), "not a picture");
    WriteText(folder.File("bad.off"), "OFF\n1 0 0\n");
    const std::string out = folder.File("out.dat");
    // 61 letters plus the 4 of ".bmp" make 65, one more than the limit.
    const std::string long65 = std::string(61, 'n') + ".bmp";
    // Each argument breaks one rule. The overlong name is tried with and without a file, and the
    // complaint about its length is expected both times.
    const std::pair<std::string, std::string> cases[] = {
        {"a.bmp=" + folder.File("text.jpg"), "is not a usable JPEG file (JPEG error #"},
        {"a.bmp", "Image entry a.bmp needs =FILE"},
        {"a.bmp=" + folder.File("absent.jpg"), "Cannot open file"},
        {"m.off=" + folder.File("bad.off"), "Mesh text line 2: the text ends where"},
        {"hum.snd=" + folder.File("text.jpg"), "Entry hum.snd carries no payload"},
        {"=x", "Empty entry name"},
        {long65 + "=" + folder.File("text.jpg"), "Entry name longer than 64 bytes"},
        {long65, "Entry name longer than 64 bytes"},
    };
    for (const auto& [argument, message] : cases) {
        const CommandResult result = RunCommand(kDatpack + " " + out + " " + argument);
        EXPECT_EQ(result.exitCode, 1) << argument;
        // Searches for a part of the output, since the full text can hold scratch paths and a JPEG
        // error number.
        EXPECT_NE(result.output.find(message), std::string::npos) << result.output;
    }
    const CommandResult list = RunCommand(kDatpack + " --list " + folder.File("text.jpg"));
    EXPECT_EQ(list.exitCode, 1);
    EXPECT_NE(list.output.find("Damaged data file"), std::string::npos) << list.output;
}

}  // namespace
