/*
 * Checks the packer from its parts up to the finished program. Mesh text is parsed in-process,
 * whole and in small pieces, and one table of malformed texts serves both the error test and the
 * piecewise test. The JPEG test cuts a picture in its scan data and decodes it under both damage
 * settings. The remaining tests write inputs into a temporary folder, run the packer as a child
 * process, and judge it by its exit code, its printed text and the container it leaves, which is
 * read back through DatFile or compared byte for byte.
 */
#include <gtest/gtest.h>

#include <cstdio>  // jpeglib.h needs FILE declared first

#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>

#include "assets/DatFile.h"
#include "jpeg/JpegDecoder.h"
#include "system/ErrorWithCause.h"
#include "tests/support/AssetFiles.h"
#include "tests/support/Process.h"
#include "tests/support/TempFolder.h"
#include "tools/datpack/DatWriter.h"
#include "tools/datpack/JpegEncoder.h"
#include "tools/datpack/MeshText.h"

namespace {

using testing_support::CommandResult;
using testing_support::RunCommand;
using testing_support::TempFolder;

const std::string kDatpack = QUINDLE_DATPACK;

void WriteText(const std::string& path, const std::string& text) {
    WriteFileBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// Comments stand both after the header word and after a face, so the parser has to drop the rest
// of such a line without losing the words before it. The faces keep their order: the second one is
// 0 2 3.
TEST(MeshText, ReadsOffTextWithComments) {
    const MeshData mesh = ParseOffText(
        "OFF # a square\n"
        "4 2 0\n"
        "0 0 0\n1 0 0\n1 1 0\n0 1 0.5\n"
        "3 0 1 2\n"
        "3 0 2 3   # second half\n");
    ASSERT_EQ(mesh.vertices.size(), 4u);
    EXPECT_FLOAT_EQ(mesh.vertices[3].z, 0.5f);
    EXPECT_FLOAT_EQ(mesh.vertices[2].x, 1.0f);
    ASSERT_EQ(mesh.faces.size(), 2u);
    EXPECT_EQ(mesh.faces[1], (std::array<int32_t, 3>{0, 2, 3}));
}

// Mesh texts with what is wrong with each, after "Mesh text ".
const std::pair<const char*, const char*> kMalformedMeshes[] = {
    {"", "line 1: the text ends where the OFF header should follow"},
    {"PLY\n1 0 0\n", "line 1: the first word must be OFF"},
    {"OFF\n-1 0 0\n", "line 2: \"-1\" is not a valid vertex count"},
    {"OFF\n2 0 0\n0 0 0\n1 1\n# the end\n\n",
     "line 4: the text ends where vertex coordinate should follow"},
    {"OFF\n1 0 0\n0 x 0\n", "line 3: \"x\" is not a valid vertex coordinate"},
    {"OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n4 0 1 2 0\n",
     "line 6: \"4\" is not a valid face size (only triangles, 3)"},
    {"OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 3\n", "line 6: \"3\" is not a valid vertex index"},
    {"OFF\n1 0 0\n0 0 0\n7\n", "line 4: unexpected \"7\" after the last face"},
};

TEST(MeshText, RejectsMalformedText) {
    for (const auto& [text, message] : kMalformedMeshes) {
        try {
            ParseOffText(std::string(text));
            ADD_FAILURE() << "accepted: " << text;
        } catch (const MeshTextError& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Mesh text ") + message);
        }
    }
}

// The outcome of reading a text, for comparing: the mesh's bytes or the error.
std::string Outcome(const std::function<MeshData()>& parse) {
    // Only MeshTextError becomes an outcome; another exception leaves this function and fails the
    // test that called it.
    try {
        const MeshData mesh = parse();
        // Comparing bytes is stricter than comparing floats: -0 and 0 are equal as numbers but
        // differ here, so a sign lost at a cut between pieces would show.
        std::string bytes(reinterpret_cast<const char*>(mesh.vertices.data()),
                          mesh.vertices.size() * sizeof(Vector3));
        bytes.append(reinterpret_cast<const char*>(mesh.faces.data()),
                     mesh.faces.size() * sizeof(mesh.faces[0]));
        return "mesh " + bytes;
    } catch (const MeshTextError& e) {
        return std::string("error ") + e.what();
    }
}

// The text arrives in pieces as a file gives it; words, comments and line breaks cut anywhere
// between two pieces read as in one piece.
TEST(MeshText, ReadsTheSameInPiecesOfAnySize) {
    // These two texts must stay first, because the check at the end of the test takes them by
    // index. They hold what is easily broken by a cut: \r\n, tabs, exponents, signs, a comment
    // right after a digit ("1#"), a face spread over two lines, and a last word with no line break
    // after it.
    std::vector<std::string> texts = {
        "OFF # a tetrahedron\r\n4 4 6\n# the corners\n0 0 0\r\n1.5e0\t-0.25 .5\n"
        "-0 +2 3.4028235e38 # the largest float\n1e-3 0.1\n-7\n3 0 1 2\n3 0 2 3  3 0 3 1\n"
        "3\n1 3 2",
        "OFF\n3 1 0\n123456789 0.000001 -98765.4321\n1#\n0 0\n0 1 0\n3 0 1 2 #\n#\n",
    };
    for (const auto& malformed : kMalformedMeshes) {
        texts.emplace_back(malformed.first);
    }
    for (const std::string& text : texts) {
        const std::string whole = Outcome([&] { return ParseOffText(text); });
        // Pieces of one byte cut between all neighbouring characters; the larger sizes move the
        // cuts to other places within words and comments.
        for (size_t piece : {1, 2, 3, 7}) {
            SCOPED_TRACE(text + " in pieces of " + std::to_string(piece));
            size_t at = 0;
            // Hands out at most `piece` bytes, never more than the buffer holds or the text has
            // left. With 10 bytes of text and pieces of 7, the calls give 7, 3 and then 0, and 0
            // marks the end. An empty text gives 0 at the first call.
            const TextSource source = [&](char* buffer, size_t capacity) {
                const size_t count = std::min({piece, capacity, text.size() - at});
                std::memcpy(buffer, text.data() + at, count);
                at += count;
                return count;
            };
            EXPECT_EQ(Outcome([&] { return ParseOffText(source); }), whole);
        }
    }
    // Equal outcomes could also be two equal errors, so the valid texts must be shown to give a
    // mesh.
    for (const std::string& valid : {texts[0], texts[1]}) {
        EXPECT_EQ(Outcome([&] { return ParseOffText(valid); }).substr(0, 5), "mesh ") << valid;
    }
}

TEST(Datpack, PacksAndListsAContainer) {
    TempFolder folder;
    WriteFileBytes(folder.File("blocks.jpg"), EncodeJpeg(BlockPicture(24, 16)));
    WriteText(folder.File("tri.off"), "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n");
    const std::string dat = folder.File("packed.dat");

    // Pictures and meshes are given as NAME=FILE, while the sound and the text entry are bare
    // names because they carry no payload. One JPEG file goes in under two names, which is allowed
    // since only entry names must differ.
    const CommandResult pack =
        RunCommand(kDatpack + " " + dat + " Blocks.bmp=" + folder.File("blocks.jpg") +
                   " hum.snd tri.off=" + folder.File("tri.off") +
                   " notes.txt again.bmp=" + folder.File("blocks.jpg"));
    ASSERT_EQ(pack.exitCode, 0) << pack.output;

    const DatFile file(dat);
    EXPECT_EQ(file.names(),
              (StringList{"Blocks.bmp", "hum.snd", "tri.off", "notes.txt", "again.bmp"}));
    ASSERT_NE(file.GetBitmap("again.bmp"), nullptr);
    EXPECT_EQ(file.GetBitmap("again.bmp")->width, 24);

    const CommandResult list = RunCommand(kDatpack + " --list " + dat);
    ASSERT_EQ(list.exitCode, 0) << list.output;
    // The whole listing is compared, so the column widths and the order of the entries are fixed
    // as well.
    EXPECT_EQ(list.output, dat +
                               ": 5 entries\n"
                               "  0  Blocks.bmp               image  24 x 16\n"
                               "  1  hum.snd                  sound\n"
                               "  2  tri.off                  mesh\n"
                               "  3  notes.txt                none\n"
                               "  4  again.bmp                image  24 x 16\n");
}

// A stream that ends halfway through its scan data: libjpeg greys the rest and warns. The saver
// shows what there is; the packer, which decodes with damage refused, says what is wrong.
TEST(JpegDamage, ACutPictureIsShownByTheSaverAndRefusedByThePacker) {
    const std::vector<uint8_t> whole = EncodeJpeg(BlockPicture(64, 48));
    const uint8_t startOfScan[] = {0xFF, 0xDA};
    const size_t scan = size_t(
        std::search(whole.begin(), whole.end(), std::begin(startOfScan), std::end(startOfScan)) -
        whole.begin());
    // If the marker is not found, `scan` equals the size and the test stops here, before the two
    // length bytes behind the marker are read.
    ASSERT_LT(scan + 4, whole.size());
    // The two bytes after the marker give the header's length, high byte first, counting
    // themselves but not the marker. A length of 0x00 0x0C is 12, so the scan data starts at scan
    // + 14.
    const size_t data = scan + 2 + size_t(whole[scan + 2]) * 256 + whole[scan + 3];
    // Keeps all the headers and the first half of what follows them, so decoding can start and
    // runs dry only within the picture.
    const std::vector<uint8_t> cut(whole.begin(),
                                   whole.begin() + long(data + (whole.size() - data) / 2));

    const Bitmap shown = DecodeJpeg(cut.data(), cut.size());
    EXPECT_EQ(shown.width, 64);
    EXPECT_EQ(shown.height, 48);
    try {
        DecodeJpeg(cut.data(), cut.size(), JpegDamage::Refused);
        ADD_FAILURE() << "the cut picture was taken";
    } catch (const std::exception& e) {
        // The number comes from libjpeg's own header, since it is a position in the library's
        // message list and not a fixed value.
        EXPECT_EQ(sys::MessageWithCause(e), "JPEG warning #" + std::to_string(JWRN_JPEG_EOF) +
                                                " (Premature end of JPEG file)");
    }
    // The uncut picture passes the strict setting, so the refusal above is due to the cut alone.
    EXPECT_EQ(DecodeJpeg(whole.data(), whole.size(), JpegDamage::Refused).width, 64);
}

// The packer refuses a second entry of a name; a container made otherwise still lists it.
TEST(Datpack, ListsAnEntryThatAnEarlierOneOfTheSameNameHides) {
    TempFolder folder;
    const std::vector<uint8_t> jpeg = EncodeJpeg(BlockPicture(24, 16));
    const std::string dat = folder.File("twice.dat");
    // Written directly with WriteDatFile, as the command line would refuse the pair. The names
    // differ only in case and still count as the same one.
    WriteDatFile(dat, {ImageEntry("Blocks.bmp", jpeg), ImageEntry("BLOCKS.BMP", jpeg)});
    const CommandResult list = RunCommand(kDatpack + " --list " + dat);
    ASSERT_EQ(list.exitCode, 0) << list.output;
    EXPECT_EQ(list.output, dat +
                               ": 2 entries\n"
                               "  0  Blocks.bmp               image  24 x 16\n"
                               "  1  BLOCKS.BMP               image  hidden by entry 0\n");
}

// A container packed before the packer streamed, kept with its inputs: the format must not
// change by a byte.
TEST(Datpack, WritesTheSameBytesAsEver) {
    TempFolder folder;
    const std::string packed = QUINDLE_PACKED_DIR;
    const std::string dat = folder.File("again.dat");
    const CommandResult pack =
        RunCommand(kDatpack + " " + dat + " Tiny.bmp=" + packed +
                   "/tiny.jpg hum.snd shape.off=" + packed + "/shape.off notes.txt");
    ASSERT_EQ(pack.exitCode, 0) << pack.output;
    // The entry names, their case and their order go into the container, so the arguments above
    // must stay as they were when expected.dat was packed.
    EXPECT_EQ(FileBytes(dat), FileBytes(packed + "/expected.dat"));
}

// The largest resident size of a run, in bytes. GNU time runs it: a child forked from this
// process would count this process's memory as its own until its exec.
long PeakMemoryOfRun(const std::string& commandLine) {
    const CommandResult run = RunCommand("/usr/bin/time -f 'peak %M' " + commandLine);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // GNU time prints its line after the command has ended, so the last "peak " is the right one
    // even if the packer printed that word. %M is in kilobytes: "peak 5000" gives 5120000 bytes.
    // Without such a line the result is -1.
    const size_t at = run.output.rfind("peak ");
    return at == std::string::npos ? -1 : std::stol(run.output.substr(at + 5)) * 1024L;
}

TEST(Datpack, HoldsFarLessThanALargeMeshInMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's own memory hides the packer's";
#endif
    TempFolder folder;
    // About 30 MB of text: a grid of vertices and two triangles per square.
    const int side = 600;
    // With a side of 600 the header promises 360000 vertices and 2 * 599 * 599 = 717602 triangles,
    // which the loops below must match exactly.
    std::string text = "OFF\n" + std::to_string(side * side) + " " +
                       std::to_string(2 * (side - 1) * (side - 1)) + " 0\n";
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            text += std::to_string(x * 0.013) + " " + std::to_string(y * -0.029) + " 0.5\n";
        }
    }
    for (int y = 0; y + 1 < side; ++y) {
        for (int x = 0; x + 1 < side; ++x) {
            // Vertices are numbered row by row. The square at x = 0, y = 1 has corner 600 and
            // gives the triangles 600 601 1200 and 601 1201 1200. The highest index is 359999, the
            // last vertex.
            const int corner = y * side + x;
            text += "3 " + std::to_string(corner) + " " + std::to_string(corner + 1) + " " +
                    std::to_string(corner + side) + "\n3 " + std::to_string(corner + 1) + " " +
                    std::to_string(corner + side + 1) + " " + std::to_string(corner + side) + "\n";
        }
    }
    WriteText(folder.File("grid.off"), text);
    const long peak = PeakMemoryOfRun(kDatpack + " " + folder.File("grid.dat") +
                                      " grid.off=" + folder.File("grid.off"));
    // A failed measurement is -1, which would pass the upper limit below.
    ASSERT_GT(peak, 0);
    // Holding the text alone would take its size; the packer keeps only a few pieces of it.
    EXPECT_LT(peak, long(text.size())) << "text " << text.size() << " bytes, peak " << peak;
    RecordProperty("peak_rss_per_input_byte", std::to_string(double(peak) / double(text.size())));
    // A run that gave up early would also need little memory, so the container is opened to show
    // that the mesh was packed.
    const DatFile file(folder.File("grid.dat"));
    EXPECT_EQ(file.names(), StringList{"grid.off"});
}

TEST(Datpack, RefusesWrongInput) {
    TempFolder folder;
    WriteText(folder.File("text.jpg"), "not a picture");
    WriteText(folder.File("bad.off"), "OFF\n1 0 0\n");
    const std::string out = folder.File("out.dat");
    // 61 letters and the 4 of ".bmp" make 65 bytes, one more than an entry name may have.
    const std::string long65 = std::string(61, 'n') + ".bmp";
    // The messages are parts of the expected output, as the rest holds paths or library text. The
    // overlong name is tried with an unusable picture and with no file at all; both must report
    // the name's length, not the later problem.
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
        EXPECT_NE(result.output.find(message), std::string::npos) << result.output;
    }
    // Listing must also fail on a file that is not a container, with exit code 1 as for packing.
    const CommandResult list = RunCommand(kDatpack + " --list " + folder.File("text.jpg"));
    EXPECT_EQ(list.exitCode, 1);
    EXPECT_NE(list.output.find("Damaged data file"), std::string::npos) << list.output;
}

}  // namespace
