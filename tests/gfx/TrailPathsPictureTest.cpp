// The intro and the effect drawn by the off-screen renderer through each way of keeping frames,
// in processes of their own (the effect's animation state lives as long as its process). The
// pictures must agree to the last bit: the canvas and the readback change where a frame is
// kept, never what is drawn or read.
#include <gtest/gtest.h>
#include <png.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/Process.h"
#include "tests/support/TempFolder.h"

namespace {

using testing_support::Process;
using testing_support::TempFolder;

struct Picture {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<uint8_t> rgb;
};

Picture ReadPng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Picture picture;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        ADD_FAILURE() << path << ": " << image.message;
        return picture;
    }
    image.format = PNG_FORMAT_RGB;
    picture.width = image.width;
    picture.height = image.height;
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) == 0) {
        ADD_FAILURE() << path << ": " << image.message;
    }
    return picture;
}

size_t LitPixels(const Picture& picture) {
    size_t lit = 0;
    for (size_t n = 0; n + 2 < picture.rgb.size(); n += 3) {
        lit += picture.rgb[n] + picture.rgb[n + 1] + picture.rgb[n + 2] > 30 ? 1 : 0;
    }
    return lit;
}

// One frame rendered with QUINDLE_TRAILS set to `trails`. An odd width catches row-length
// slips in copies of the picture.
Picture Render(const TempFolder& folder, const std::string& show, int frame,
               const std::string& trails) {
    const std::string out = folder.path() + "/" + show + "-" + trails + ".png";
    Process render({QUINDLE_RENDER, "--" + show, "--frame", std::to_string(frame), "--size",
                    "203x117", "--data", QUINDLE_DATA_DIR, "--out", out},
                   {{"QUINDLE_TRAILS", trails}});
    EXPECT_EQ(render.WaitForExit(std::chrono::seconds(60)), 0) << render.StandardError();
    // A forced way must not be refused with a warning.
    EXPECT_EQ(render.StandardError(), "");
    return ReadPng(out);
}

TEST(TrailPathsPictureTest, EveryWayDrawsTheSamePictures) {
    TempFolder folder;
    // Mid-sweep for the intro (smoke, sparks and the lit logo); for the effect, enough frames
    // for trails that have faded over many frames.
    for (const auto& [show, frame] : {std::pair<std::string, int>{"intro", 150}, {"effect", 60}}) {
        const Picture swap = Render(folder, show, frame, "auto");
        ASSERT_EQ(swap.width, 203u);
        ASSERT_EQ(swap.height, 117u);
        // Identical black pictures would prove nothing.
        EXPECT_GT(LitPixels(swap), swap.rgb.size() / 3 / 20) << show;
        for (const char* trails : {"canvas", "readback"}) {
            const Picture other = Render(folder, show, frame, trails);
            ASSERT_EQ(other.rgb.size(), swap.rgb.size()) << show << " " << trails;
            size_t differing = 0;
            for (size_t n = 0; n < swap.rgb.size(); ++n) {
                differing += swap.rgb[n] != other.rgb[n] ? 1 : 0;
            }
            EXPECT_EQ(differing, 0u) << show << " through " << trails;
        }
    }
}

}  // namespace
