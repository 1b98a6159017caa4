// The Wayland saver in a real, headless KWin session (tools/with-kwin) whose outputs differ in
// size and scale: KWin's virtual outputs start with the one size and scale of its command line,
// and kwin-output turns one a quarter or changes its scale. The cases that hold for sway and KWin
// alike are in WaylandSaverTest.cpp.

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/Process.h"
#include "tests/support/WaylandSessions.h"

namespace {

using namespace wayland_test;
using testing_support::Process;

// The sizes of the shared-memory buffers a client made, from its protocol trace (WAYLAND_DEBUG):
// where the compositor offers no other kind, as KWin here, Mesa's EGL draws into these.
std::set<std::pair<int, int>> BufferSizes(const std::string& trace) {
    const std::string request = ".create_buffer(new id wl_buffer@";
    std::set<std::pair<int, int>> sizes;
    for (size_t at = trace.find(request); at != std::string::npos;
         at = trace.find(request, at + 1)) {
        int width = 0;
        int height = 0;
        if (std::sscanf(trace.c_str() + at + request.size(), "%*u, %*d, %d, %d,", &width,
                        &height) == 2) {
            sizes.emplace(width, height);
        }
    }
    return sizes;
}

// The saver with its protocol trace on standard error.
std::unique_ptr<Process> StartTraced() {
    return std::make_unique<Process>(
        std::vector<std::string>{std::string(QUINDLE_BIN_DIR) + "/ondrelle-wl"},
        std::map<std::string, std::string>{{"WAYLAND_DEBUG", "1"}});
}

// The output comes to show the intro in a picture of this size.
void ExpectIntro(const std::string& output, int width, int height) {
    SCOPED_TRACE(output);
    Picture picture;
    EXPECT_TRUE(WaitFor([&] {
        picture = Grab(output);
        return LooksLikeIntro(picture) && picture.width == width;
    }));
    EXPECT_EQ(picture.width, width);
    EXPECT_EQ(picture.height, height);
}

// Every output draws at its full resolution: buffers of its pixels, not of its size in the
// compositor's units, which KWin would show enlarged. KWin enlarges smoothly, so a picture drawn
// at half the resolution has no doubled pixels to find; the trace says it.
TEST(KwinScaledSaver, EveryOutputDrawsAtItsFullResolution) {
    ASSERT_TRUE(UnderKwin()) << "run me under tools/with-kwin --size 640x480 --scale 2";
    const std::vector<std::string> outputs = OutputNames();
    ASSERT_EQ(outputs.size(), 2u);
    auto saver = StartTraced();
    for (const std::string& output : outputs) {
        ExpectIntro(output, 640, 480);
    }
    saver->Signal(SIGTERM);
    EXPECT_EQ(saver->WaitForExit(5s), 0);
    const std::set<std::pair<int, int>> expected{{640, 480}};
    EXPECT_EQ(BufferSizes(saver->StandardError()), expected);
}

// Outputs of 320 x 240 that change mid-run: the first turned a quarter (240 x 320), the second
// at scale 2 (160 x 120 in the compositor's units). Each draws at its new full resolution.
TEST(KwinSaver, OutputsThatTurnOrScaleKeepTheirFullResolution) {
    ASSERT_TRUE(UnderKwin()) << "run me under tools/with-kwin --outputs 2 --size 320x240";
    const std::vector<std::string> outputs = OutputNames();
    ASSERT_EQ(outputs.size(), 2u);
    auto saver = StartTraced();
    ExpectIntro(outputs[0], 320, 240);
    ASSERT_EQ(RunCommand(QUINDLE_KWIN_OUTPUT " 0 transform 1"), 0);
    ASSERT_EQ(RunCommand(QUINDLE_KWIN_OUTPUT " 1 scale 2"), 0);
    ExpectIntro(outputs[0], 240, 320);
    ExpectIntro(outputs[1], 320, 240);
    saver->Signal(SIGTERM);
    EXPECT_EQ(saver->WaitForExit(5s), 0);
    const std::set<std::pair<int, int>> expected{{320, 240}, {240, 320}};
    EXPECT_EQ(BufferSizes(saver->StandardError()), expected);
}

}  // namespace
