// Sequences of frames: the renderer's --frames, and tools/make-animation, the script that makes
// the README's moving picture from them, run small on the test X server.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support/Files.h"
#include "tests/support/Process.h"
#include "tests/support/TempFolder.h"

namespace {

using testing_support::Process;
using testing_support::ReadWholeFile;
using testing_support::TempFolder;

// What an animated WebP file says of itself: the canvas, the loop count and each frame's
// duration, read from its RIFF chunks.
struct Animation {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t loops = 1;
    std::vector<uint32_t> durations;
};

uint32_t Little(const std::string& bytes, size_t at, size_t size) {
    uint32_t value = 0;
    for (size_t n = 0; n < size; ++n) {
        value |= uint32_t(uint8_t(bytes[at + n])) << (8 * n);
    }
    return value;
}

Animation ReadAnimation(const std::string& path) {
    const std::string bytes = ReadWholeFile(path);
    Animation animation;
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WEBP") != 0 ||
        Little(bytes, 4, 4) + 8 != bytes.size()) {
        ADD_FAILURE() << path << " is no WebP file of " << bytes.size() << " bytes";
        return animation;
    }
    bool animated = false;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const std::string tag = bytes.substr(at, 4);
        const size_t size = Little(bytes, at + 4, 4);
        const size_t data = at + 8;
        if (data + size > bytes.size()) {
            ADD_FAILURE() << path << ": chunk " << tag << " runs past the end";
            break;
        }
        if (tag == "VP8X" && size >= 10) {
            animated = (uint8_t(bytes[data]) & 0x02) != 0;
            animation.width = Little(bytes, data + 4, 3) + 1;
            animation.height = Little(bytes, data + 7, 3) + 1;
        } else if (tag == "ANIM" && size >= 6) {
            animation.loops = Little(bytes, data + 4, 2);
        } else if (tag == "ANMF" && size >= 16) {
            animation.durations.push_back(Little(bytes, data + 12, 3));
        }
        at = data + size + (size & 1);  // chunks are padded to even sizes
    }
    EXPECT_TRUE(animated) << path << " is not marked as an animation";
    return animation;
}

// Runs the renderer on the test X server; its standard error goes into the failure.
void Render(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{QUINDLE_RENDER, "--size", "64x48", "--data", QUINDLE_DATA_DIR};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    Process render(argv, {});
    EXPECT_EQ(render.WaitForExit(std::chrono::seconds(60)), 0) << render.StandardError();
}

std::set<std::string> FilesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

const std::string kScript = QUINDLE_SOURCE_DIR "/tools/make-animation";

// The script draws on the test X server rather than on a server of its own.
int RunScript(const std::vector<std::string>& arguments, std::string& error) {
    std::vector<std::string> argv{kScript, "--build", QUINDLE_BUILD_DIR, "--skip-build"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    Process run(argv, {{"QUINDLE_ANIMATION_ON_DISPLAY", "1"}});
    const int status = run.WaitForExit(std::chrono::seconds(120));
    error = run.StandardError();
    return status;
}

}  // namespace

// Each frame of a range is the very picture a run drawing that frame alone makes, in a file
// named by its number; the range's last frame need not be on its step.
TEST(FrameSequenceTest, EachFrameOfARangeIsThePictureOfThatFrameAlone) {
    for (const char* show : {"--intro", "--effect"}) {
        TempFolder folder;
        Render({show, "--frames", "95:107:5", "--out", folder.File("seq.png")});
        EXPECT_EQ(FilesIn(folder.path()),
                  (std::set<std::string>{"seq-000095.png", "seq-000100.png", "seq-000105.png"}))
            << show;
        std::set<std::string> pictures;
        for (const std::string frame : {"95", "100", "105"}) {
            const std::string alone = folder.File("alone-" + frame + ".png");
            Render({show, "--frame", frame, "--out", alone});
            const std::string picture = ReadWholeFile(alone);
            const std::string kept =
                folder.File("seq-" + std::string(6 - frame.size(), '0') + frame + ".png");
            EXPECT_TRUE(ReadWholeFile(kept) == picture) << show << " frame " << frame;
            pictures.insert(picture);
        }
        // Three equal pictures would prove nothing.
        EXPECT_EQ(pictures.size(), 3u) << show;
    }
}

// Every drawn frame is in the picture for as long as the saver shows the frames it stands for,
// the last one held before the loop starts again; a second run makes the same bytes.
TEST(FrameSequenceTest, MakeAnimationPutsEveryFrameOfBothShowsIntoALoopingWebPTheSameEachRun) {
    TempFolder folder;
    const std::vector<std::string> arguments{"--size",     "64x48",    "--intro",
                                             "100:120:10", "--effect", "1:13:6"};
    std::vector<std::string> pictures;
    for (const char* name : {"first.webp", "second.webp"}) {
        std::vector<std::string> run = arguments;
        run.insert(run.end(), {"--out", folder.File(name)});
        std::string error;
        ASSERT_EQ(RunScript(run, error), 0) << error;
        pictures.push_back(ReadWholeFile(folder.File(name)));
    }
    const Animation animation = ReadAnimation(folder.File("first.webp"));
    EXPECT_EQ(animation.width, 64u);
    EXPECT_EQ(animation.height, 48u);
    EXPECT_EQ(animation.loops, 0u);  // for ever
    // Intro frames 100, 110, 120, each for 10 of 60 frames a second, then effect frames 1, 7, 13
    // for 6 each. The encoder merges a frame equal to the one before, so a repeated picture
    // shows as a gap.
    EXPECT_EQ(animation.durations, (std::vector<uint32_t>{167, 167, 167, 100, 100, 2000}));
    EXPECT_TRUE(pictures[0] == pictures[1]) << "two runs made different files";
}

TEST(FrameSequenceTest, MakeAnimationRefusesBadArgumentsWithOneLineAndWritesNothing) {
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        const char* error;
    };
    const Case cases[] = {
        {"a frame range without a step", {"--intro", "1:20"}, "FIRST:LAST:STEP"},
        {"a frame range from frame 0", {"--effect", "0:20:2"}, "FIRST:LAST:STEP"},
        {"a size without a height", {"--size", "64"}, "the size must look like"},
        {"a quality above 100", {"--quality", "101"}, "from 0 to 100"},
        {"an option the script does not know", {"--fast"}, "usage:"},
    };
    TempFolder folder;
    for (const Case& bad : cases) {
        std::vector<std::string> arguments = bad.arguments;
        arguments.insert(arguments.end(), {"--out", folder.File("a.webp")});
        std::string error;
        EXPECT_EQ(RunScript(arguments, error), 2) << bad.what;
        EXPECT_NE(error.find(bad.error), std::string::npos) << bad.what << ": " << error;
        EXPECT_EQ(error.find('\n'), error.size() - 1) << bad.what << ": " << error;
        EXPECT_FALSE(testing_support::Exists(folder.File("a.webp"))) << bad.what;
    }
}
