// The Wayland saver in a real, headless KWin session of two 640 x 480 outputs at scale 2
// (tools/with-kwin --scale 2). KWin's virtual outputs all have the size and scale of its command
// line, each with that one mode, so one session cannot have outputs of different sizes or
// scales; the cases that hold for sway and KWin alike are in WaylandSaverTest.cpp.

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "SessionSupport.h"
#include "tests/support/Process.h"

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

// Each output draws at its full resolution: buffers of its pixels, not of its size in the
// compositor's units (320 x 240), which KWin would show enlarged. KWin enlarges smoothly, so a
// picture drawn at half the resolution has no doubled pixels to find; the trace says it.
TEST(KwinScaledSaver, EveryOutputDrawsAtItsFullResolution) {
    ASSERT_TRUE(UnderKwin()) << "run me under tools/with-kwin --scale 2";
    const std::vector<std::string> outputs = OutputNames();
    ASSERT_EQ(outputs.size(), 2u);
    Process saver({std::string(QUINDLE_BIN_DIR) + "/ondrelle-wl"}, {{"WAYLAND_DEBUG", "1"}});
    for (const std::string& output : outputs) {
        SCOPED_TRACE(output);
        Picture picture;
        EXPECT_TRUE(WaitFor([&] {
            picture = Grab(output);
            return LooksLikeIntro(picture);
        }));
        EXPECT_EQ(picture.width, 640);
        EXPECT_EQ(picture.height, 480);
    }
    saver.Signal(SIGTERM);
    EXPECT_EQ(saver.WaitForExit(5s), 0);
    const std::set<std::pair<int, int>> expected{{640, 480}};
    EXPECT_EQ(BufferSizes(saver.StandardError()), expected);
}

}  // namespace
