/*
 * Builds data files in a temporary folder, opens them with DatFile and checks the names, the
 * decoded pictures or the exact error text. Sound containers go through WriteDatFile. Damaged ones
 * are first assembled as bytes by Container, Raw, Cut and Int32Bytes, so that a count, a length or
 * a tail can be wrong, and are then written unchanged by WriteFileBytes. Two tables of cases drive
 * the parameterized tests, and single tests cover pixel values, colour conversion and the cause
 * attached to an error. Errors are expected from the constructor, so a DatFile that exists has
 * already read its container.
 */
#include <gtest/gtest.h>

#include <cstdio>  // jpeglib.h needs FILE declared first

#include <jerror.h>
#include <jpeglib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/DatFile.h"
#include "tests/support/AssetFiles.h"
#include "tests/support/TempFolder.h"

#include "system/ErrorWithCause.h"
#include "tools/datpack/DatWriter.h"
#include "tools/datpack/JpegEncoder.h"

namespace {

using testing_support::TempFolder;

// One GetBitmap call and the size it must report. When width is 0 the height is not looked at.
struct Lookup {
    std::string name;
    int width;  // 0: GetBitmap must return null
    int height;
};

// A sound container and what must be found in it. The names are compared in file order and in
// their original case, except for a container of exactly 100 entries, where only their count is
// checked.
struct ContainerCase {
    std::string label;
    std::vector<DatEntry> entries;
    std::vector<std::string> names;
    std::vector<Lookup> lookups;
};

// GoogleTest prints a failing parameter through this operator, so a failure shows the label
// instead of a dump of the object's bytes.
std::ostream& operator<<(std::ostream& out, const ContainerCase& c) {
    return out << c.label;
}

DatEntry Image(const std::string& name, int width, int height) {
    return ImageEntry(name, EncodeJpeg(BlockPicture(width, height)));
}

DatEntry Mesh(const std::string& name) {
    return MeshEntry(name, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
}

// Fills the name field to its last byte, so a reader that looks for a terminating zero would run
// into whatever follows the name.
const std::string kLongName = std::string(60, 'n') + ".bmp";  // 64 bytes, no room for a zero

// Entries carry no offsets to jump to, so a wrongly skipped payload shifts the reading of what
// comes after. That is why many cases end with an ordinary picture: finding it at its right size
// proves that the entries before it used up exactly their own bytes. The twins differ in size, 16
// x 8 and 8 x 24, so the size tells which one a lookup returned. In "a.b.bmp" the extension is
// "b.bmp", which is no picture, and so the entry has no payload to read.
std::vector<ContainerCase> ContainerCases() {
    return {
        {"no entries", {}, {}, {{"logo1.bmp", 0, 0}, {"", 0, 0}}},
        {"upper-case name found in lower case",
         {Image("LOGO1.BMP", 16, 8)},
         {"LOGO1.BMP"},
         {{"logo1.bmp", 16, 8}, {"Logo1.Bmp", 16, 8}, {"logo1", 0, 0}}},
        {"name without a dot is its own extension",
         {Image("bmp", 24, 16), Image("after.bmp", 8, 8)},
         {"bmp", "after.bmp"},
         {{"BMP", 24, 16}, {"after.bmp", 8, 8}}},
        {"a 64-byte name has no zero byte",
         {Image(kLongName, 8, 16), Image("next.bmp", 16, 16)},
         {kLongName, "next.bmp"},
         {{kLongName, 8, 16}, {"next.bmp", 16, 16}}},
        {"duplicates give the first",
         {Image("twin.bmp", 16, 8), Image("TWIN.bmp", 8, 24)},
         {"twin.bmp", "TWIN.bmp"},
         {{"twin.bmp", 16, 8}, {"TWIN.BMP", 16, 8}}},
        {"sounds and meshes hold no bitmap but are skipped exactly",
         {EmptyEntry("hum.snd"), Mesh("ship.off"), Image("after.bmp", 32, 8), Mesh("SHIP.OFF"),
          Image("last.bmp", 8, 8)},
         {"hum.snd", "ship.off", "after.bmp", "SHIP.OFF", "last.bmp"},
         {{"hum.snd", 0, 0}, {"ship.off", 0, 0}, {"after.bmp", 32, 8}, {"last.bmp", 8, 8}}},
        {"extension counts from the first dot",
         {EmptyEntry("a.b.bmp"), EmptyEntry("notes.txt"), EmptyEntry("x."), Image("c.bmp", 16, 16)},
         {"a.b.bmp", "notes.txt", "x.", "c.bmp"},
         {{"a.b.bmp", 0, 0}, {"c.bmp", 16, 16}}},
        {"extension compared without regard to case",
         {Image("Pic.BmP", 8, 8), EmptyEntry("Hum.SnD"), Mesh("m.Off"), Image("z.bmp", 16, 8)},
         {"Pic.BmP", "Hum.SnD", "m.Off", "z.bmp"},
         {{"pic.bmp", 8, 8}, {"z.bmp", 16, 8}}},
        {"one hundred entries", std::vector<DatEntry>(100, EmptyEntry("pad.txt")), {}, {}},
    };
}

class DatFileContainers : public testing::TestWithParam<ContainerCase> {};

TEST_P(DatFileContainers, LoadsNamesAndImages) {
    const ContainerCase& c = GetParam();
    TempFolder folder;
    const std::string path = folder.File("case.dat");
    WriteDatFile(path, c.entries);

    const DatFile file(path);
    // The case with 100 entries, the largest count accepted, leaves its name list empty, so the
    // count stands in for the comparison.
    if (c.entries.size() == 100) {
        EXPECT_EQ(file.names().size(), 100u);
    } else {
        EXPECT_EQ(file.names(), c.names);
    }
    for (const Lookup& lookup : c.lookups) {
        SCOPED_TRACE(lookup.name);
        const Bitmap* bitmap = file.GetBitmap(lookup.name);
        // Handled before the assertion below, because here null is the right answer and the
        // remaining lookups must still run.
        if (lookup.width == 0) {
            EXPECT_EQ(bitmap, nullptr);
            continue;
        }
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(bitmap->width, lookup.width);
        EXPECT_EQ(bitmap->height, lookup.height);
        // Three bytes per pixel with no padding between rows: 16 x 8 gives 384 bytes.
        EXPECT_EQ(bitmap->rgb.size(), size_t(lookup.width) * size_t(lookup.height) * 3);
        // The same lookup lends out the same bitmap.
        EXPECT_EQ(file.GetBitmap(lookup.name), bitmap);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DatFileContainers, testing::ValuesIn(ContainerCases()));

// JPEG is lossy, so each channel may be off by up to 12. The pointer must have three readable
// bytes.
void ExpectNear(const uint8_t* pixel, int r, int g, int b) {
    EXPECT_NEAR(pixel[0], r, 12);
    EXPECT_NEAR(pixel[1], g, 12);
    EXPECT_NEAR(pixel[2], b, 12);
}

TEST(DatFile, DecodesColourImagesTopRowFirst) {
    TempFolder folder;
    const std::string path = folder.File("colour.dat");
    WriteDatFile(path, {Image("blocks.bmp", 32, 24)});

    const DatFile file(path);
    const Bitmap* bitmap = file.GetBitmap("blocks.bmp");
    ASSERT_NE(bitmap, nullptr);
    // The corners tell the likely mistakes apart: rows stored bottom first would put green at y =
    // 4, and swapped red and blue channels would exchange the two top colours.
    ExpectNear(bitmap->Pixel(4, 4), 255, 0, 0);   // top left: red
    ExpectNear(bitmap->Pixel(27, 4), 0, 0, 255);  // top right: blue
    ExpectNear(bitmap->Pixel(4, 20), 0, 255, 0);  // bottom row: green
    ExpectNear(bitmap->Pixel(27, 20), 0, 255, 0);
}

TEST(DatFile, ExpandsGreyscaleImagesToRgb) {
    Bitmap grey(16, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            uint8_t* p = grey.Pixel(x, y);
            // The step from 40 to 200 falls at x = 8, on the edge of JPEG's 8 x 8 blocks. Each
            // block is therefore flat and there is no ringing around the step, which allows the
            // tighter tolerance of 6 below.
            p[0] = p[1] = p[2] = x < 8 ? 40 : 200;
        }
    }
    TempFolder folder;
    const std::string path = folder.File("grey.dat");
    WriteDatFile(path, {ImageEntry("grey.bmp", EncodeGreyJpeg(grey))});

    const DatFile file(path);
    const Bitmap* bitmap = file.GetBitmap("grey.bmp");
    ASSERT_NE(bitmap, nullptr);
    // Stops the test here if the size is wrong, since the loops below would otherwise read past
    // the end of the pixels.
    ASSERT_EQ(bitmap->rgb.size(), 16u * 16u * 3u);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const uint8_t* p = bitmap->Pixel(x, y);
            // The three channels are copies of one grey sample, so they must match exactly even
            // though the sample itself is only near its original value.
            EXPECT_EQ(p[0], p[1]);
            EXPECT_EQ(p[1], p[2]);
            EXPECT_NEAR(p[0], x < 8 ? 40 : 200, 6) << x << "," << y;
        }
    }
}

// Print shops' JPEGs carry four inverted ink channels, as Adobe's writers store them.
std::vector<uint8_t> CmykJpeg(int width, int height, const uint8_t (&inks)[4]) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error manager has to be in place before jpeg_create_compress, which may already report
    // through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    // Starting from null and 0 makes libjpeg allocate the output itself and enlarge it as needed.
    // The caller then owns the buffer.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 4;
    // Must be set before jpeg_set_defaults, which chooses the stored colour space from it. For
    // CMYK the four channels are stored without a colour transform.
    info.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    // The picture has one flat colour, so a single row is built and written again for each
    // scanline.
    std::vector<uint8_t> row;
    for (int x = 0; x < width; ++x) {
        row.insert(row.end(), inks, inks + 4);
    }
    // jpeg_write_scanlines advances next_scanline, which is what ends the loop.
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    // Flushes the remaining data and sets the final buffer and size, so both are read only after
    // this call.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> jpeg(buffer, buffer + size);
    // Destroying the compressor does not release the memory destination's buffer; it came from
    // malloc and needs free.
    free(buffer);
    return jpeg;
}

TEST(DatFile, ConvertsCmykImagesToRgb) {
    // Inverted: 255 is no ink. No cyan, full magenta, half yellow, no black.
    const uint8_t inks[4] = {255, 0, 128, 255};
    TempFolder folder;
    const std::string path = folder.File("cmyk.dat");
    WriteDatFile(path, {ImageEntry("print.bmp", CmykJpeg(16, 16, inks))});

    const DatFile file(path);
    const Bitmap* bitmap = file.GetBitmap("print.bmp");
    ASSERT_NE(bitmap, nullptr);
    ASSERT_EQ(bitmap->width, 16);
    // With no black ink the inverted values are already the colour: 255 * 255 / 255 = 255 for red,
    // 0 for green and 128 * 255 / 255 = 128 for blue.
    ExpectNear(bitmap->Pixel(8, 8), 255, 0, 128);
}

TEST(DatFile, CutJpegStreamDecodesSilently) {
    // A stream cut inside its scan data, though its declared length is in the file: libjpeg
    // recovers with a warning, which must not reach the console.
    std::vector<uint8_t> jpeg = EncodeJpeg(BlockPicture(64, 64));
    size_t scanStart = 0;  // after the start-of-scan marker FF DA
    for (size_t i = 0; i + 1 < jpeg.size() && scanStart == 0; ++i) {
        scanStart = jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA ? i + 2 : 0;
    }
    ASSERT_GT(scanStart, 0u);
    // Keeps the headers and half of what follows the marker: with the scan at 600 in a stream of
    // 1000 bytes, 800 remain. The entry is built from the shortened stream, so its length matches
    // and only the decoder notices the cut.
    jpeg.resize((scanStart + jpeg.size()) / 2);
    TempFolder folder;
    const std::string path = folder.File("cut.dat");
    WriteDatFile(path, {ImageEntry("cut.bmp", jpeg)});

    testing::internal::CaptureStderr();
    // Declared outside the try block so that the loaded file outlives it.
    std::unique_ptr<DatFile> file;
    std::string error;
    try {
        file = std::make_unique<DatFile>(path);
    } catch (const std::exception& e) {
        // The exception is kept as text instead of leaving the test, so that the capture of stderr
        // is ended first.
        error = e.what();
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(error, "");
    const Bitmap* bitmap = file->GetBitmap("cut.bmp");
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->width, 64);
    EXPECT_EQ(bitmap->height, 64);
}

TEST(DatFile, MissingFileOrFolderCannotBeOpened) {
    TempFolder folder;
    for (const std::string& path : {folder.File("absent.dat"), folder.path()}) {
        try {
            DatFile file(path);
            // Unlike FAIL, this does not return, so the second path is tried even when the first
            // one wrongly opens.
            ADD_FAILURE() << "opened " << path;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot open file " + path);
        }
    }
}

// --- Damaged containers ---------------------------------------------------------------------

std::vector<uint8_t> Int32Bytes(std::initializer_list<int32_t> values) {
    std::vector<uint8_t> bytes;
    for (int32_t value : values) {
        AppendInt32(bytes, value);
    }
    return bytes;
}

std::vector<uint8_t> Container(const std::vector<DatEntry>& entries) {
    return EncodeDatFile(entries);
}

// `dropped` must not exceed the size, or the unsigned subtraction wraps round to a huge length.
std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t dropped) {
    bytes.resize(bytes.size() - dropped);
    return bytes;
}

// The payload goes in exactly as given, including any length or counts it should begin with, so a
// case can supply wrong ones.
DatEntry Raw(const std::string& name, const std::vector<uint8_t>& payload) {
    return DatEntry{name, payload};
}

// The marker FF C0 starts a baseline frame header: length (2), precision (1), height (2),
// width (2).
std::vector<uint8_t> WithFrameSize(std::vector<uint8_t> jpeg, int width, int height) {
    // Writing the bound as i + 8 keeps the last patched byte inside the stream and cannot wrap for
    // a stream shorter than eight bytes.
    for (size_t i = 0; i + 8 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            // JPEG stores sizes with the high byte first: 60000 is 0xEA60, written as EA and then
            // 60.
            jpeg[i + 5] = uint8_t(height >> 8);
            jpeg[i + 6] = uint8_t(height);
            jpeg[i + 7] = uint8_t(width >> 8);
            jpeg[i + 8] = uint8_t(width);
            return jpeg;
        }
    }
    // Without this an unpatched picture would go into the table, and its case would test something
    // else.
    throw std::runtime_error("no baseline frame header");
}

struct DamagedCase {
    std::string label;
    std::vector<uint8_t> bytes;
    std::string damage;   // what follows "Damaged data file PATH: "
    std::string message;  // the whole message, when it names no file
};

std::ostream& operator<<(std::ostream& out, const DamagedCase& c) {
    return out << c.label;
}

// The number comes from the constants in jerror.h, so the expected text follows the libjpeg the
// test is built with.
std::string JpegError(int code) {
    return "JPEG error #" + std::to_string(code);
}

// The mesh sizes come from 12 bytes per vertex and 12 per face. Three vertices and one face need
// 48, and cutting one byte leaves 47. In the overflow case, 2147483647 of each need 51539607528
// bytes, while the three numbers after the counts supply 12. In signed 32-bit arithmetic that need
// would come out as -24 and seem to fit.
std::vector<DamagedCase> DamagedCases() {
    const std::vector<uint8_t> jpeg = EncodeJpeg(BlockPicture(16, 16));
    std::vector<uint8_t> garbage(40, 0x55);
    return {
        {"empty file", {}, "it ends inside the entry count", ""},
        {"count cut", {3, 0}, "it ends inside the entry count", ""},
        {"101 entries", Container(std::vector<DatEntry>(101, EmptyEntry("x"))),
         "101 entries, more than 100", ""},
        {"huge count", Int32Bytes({0x7fffffff}), "2147483647 entries, more than 100", ""},
        {"name table cut", Cut(Container({EmptyEntry("a"), EmptyEntry("b")}), 1),
         "it ends inside the name table", ""},
        {"name table missing", Int32Bytes({2}), "it ends inside the name table", ""},
        {"image length missing", Container({EmptyEntry("a.bmp")}), "", "Stream read error"},
        {"image length cut", Container({Raw("a.bmp", {9, 0, 0})}), "", "Stream read error"},
        {"negative image length", Container({Raw("a.bmp", Int32Bytes({-4}))}),
         "image a.bmp has a negative length", ""},
        {"image bytes cut", Cut(Container({ImageEntry("a.bmp", jpeg)}), 1), "",
         "Stream read error"},
        {"image length far past the end", Container({Raw("a.bmp", Int32Bytes({0x7fffffff}))}), "",
         "Stream read error"},
        {"second image cut",
         Cut(Container({ImageEntry("a.bmp", jpeg), ImageEntry("b.bmp", jpeg)}), 10), "",
         "Stream read error"},
        {"not a JPEG stream", Container({ImageEntry("a.bmp", garbage)}), "",
         JpegError(JERR_NO_SOI)},
        {"empty JPEG stream", Container({ImageEntry("a.bmp", {})}), "",
         JpegError(JERR_INPUT_EMPTY)},
        {"JPEG of 60000 x 60000",
         Container({ImageEntry("a.bmp", WithFrameSize(jpeg, 60000, 60000))}), "",
         "JPEG picture too large: 60000 x 60000"},
        {"mesh counts missing", Container({EmptyEntry("m.off")}),
         "it ends inside the counts of mesh m.off", ""},
        {"mesh face count cut", Container({Raw("m.off", {1, 0, 0, 0, 1, 0})}),
         "it ends inside the counts of mesh m.off", ""},
        {"negative vertex count", Container({Raw("m.off", Int32Bytes({-1, 0}))}),
         "mesh m.off has a negative count", ""},
        {"negative face count", Container({Raw("m.off", Int32Bytes({0, -1}))}),
         "mesh m.off has a negative count", ""},
        {"mesh data cut", Cut(Container({Mesh("m.off")}), 1),
         "mesh m.off needs 48 bytes but only 47 remain", ""},
        {"vertex count beyond the file", Container({Raw("m.off", Int32Bytes({1000000, 0}))}),
         "mesh m.off needs 12000000 bytes but only 0 remain", ""},
        {"counts whose size overflows 32 bits",
         Container({Raw("m.off", Int32Bytes({0x7fffffff, 0x7fffffff, 0, 0, 0}))}),
         "mesh m.off needs 51539607528 bytes but only 12 remain", ""},
    };
}

class DatFileDamaged : public testing::TestWithParam<DamagedCase> {};

TEST_P(DatFileDamaged, IsRejectedWithItsMessage) {
    const DamagedCase& c = GetParam();
    TempFolder folder;
    const std::string path = folder.File("damaged.dat");
    WriteFileBytes(path, c.bytes);
    // A filled message is taken as the whole text; otherwise the damage is put behind the prefix
    // with this run's path.
    const std::string expected =
        c.message.empty() ? "Damaged data file " + path + ": " + c.damage : c.message;
    try {
        DatFile file(path);
        FAIL() << "accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DatFileDamaged, testing::ValuesIn(DamagedCases()));

// The box shows the decoder's number; the cause names the file, the picture and libjpeg's words.
TEST(DatFile, AJpegErrorCarriesTheFileThePictureAndTheDecodersWords) {
    TempFolder folder;
    const std::string path = folder.File("pictures.dat");
    const std::vector<uint8_t> jpeg = EncodeJpeg(BlockPicture(16, 16));
    // The sound picture comes first, so the cause must name the entry that failed and not simply
    // the first in the file.
    WriteFileBytes(path, Container({ImageEntry("good.bmp", jpeg),
                                    ImageEntry("bad.bmp", std::vector<uint8_t>(40, 0x55))}));
    try {
        DatFile file(path);
        FAIL() << "accepted";
    } catch (const sys::ErrorWithCause& e) {
        EXPECT_EQ(std::string(e.what()), JpegError(JERR_NO_SOI));
        EXPECT_EQ(e.cause(), path + ", image bad.bmp: Not a JPEG file: starts with 0x55 0x55");
    }
}

// A cut image says "Stream read error" in the box; the cause names the file, the picture and
// where the file ran out.
TEST(DatFile, ACutImageNamesTheFileAndThePictureInItsCause) {
    TempFolder folder;
    const std::string path = folder.File("cut.dat");
    const std::vector<uint8_t> jpeg = EncodeJpeg(BlockPicture(16, 16));
    // The file runs out in two different places: after two of the four bytes of the length, and
    // one byte before the end of the picture. Both give the same message and differ only in the
    // cause.
    const struct {
        std::vector<uint8_t> bytes;
        std::string cause;
    } cases[] = {
        {Container({Raw("a.bmp", {9, 0})}), path + ": it ends inside the length of image a.bmp"},
        {Cut(Container({ImageEntry("b.bmp", jpeg)}), 1),
         path + ": image b.bmp needs " + std::to_string(jpeg.size()) + " bytes, more than remain"},
    };
    for (const auto& c : cases) {
        WriteFileBytes(path, c.bytes);
        try {
            DatFile file(path);
            ADD_FAILURE() << "accepted";
        } catch (const sys::ErrorWithCause& e) {
            EXPECT_EQ(std::string(e.what()), "Stream read error");
            EXPECT_EQ(e.cause(), c.cause);
        }
    }
}

TEST(DatFile, NegativeCountGivesAnEmptyContainer) {
    TempFolder folder;
    const std::string path = folder.File("negative.dat");
    // A count below zero is taken as no entries, unlike one above 100, which is refused. The
    // twelve bytes after it are no valid name table, and the container must still open.
    WriteFileBytes(path, Int32Bytes({-3, 1, 2, 3}));
    const DatFile file(path);
    EXPECT_TRUE(file.names().empty());
    EXPECT_EQ(file.GetBitmap("a.bmp"), nullptr);
}

}  // namespace
