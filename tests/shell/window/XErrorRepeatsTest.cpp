// X errors that no trap catches: the saver prints each kind once as it comes and, as it ends,
// how many more of each came. A real run of the saver, whose graphics contexts another client
// frees (X lets any client free any resource it can name), so that every frame's drawing fails;
// then the run ends each way a run ends.

#include <gtest/gtest.h>

#include <signal.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/Files.h"
#include "tests/support/SaverProgramTest.h"

using namespace std::chrono_literals;

namespace {

// Frees every graphics context of the client that made `window`. A client's resource ids share
// the bits outside the server's resource mask and count up from there; the ids of other kinds
// only earn this connection errors, which nobody reads.
void FreeGraphicsContextsOf(unsigned long window) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(connection), 0);
    const uint32_t mask = xcb_get_setup(connection)->resource_id_mask;
    const uint32_t base = uint32_t(window) & ~mask;
    for (uint32_t id = base + 1; id <= base + 0xFFFF; ++id) {
        xcb_free_gc(connection, id);
        if ((id & 0xFF) == 0) {
            xcb_flush(connection);
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
                std::free(event);
            }
        }
    }
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    xcb_disconnect(connection);
}

enum class Ending { Key, Signal };

class XErrorRepeats : public testing_support::SaverProgramTest,
                      public ::testing::WithParamInterface<Ending> {};

TEST_P(XErrorRepeats, AreCountedWhenTheSaverEnds) {
    auto run = Start({"/s"});
    ASSERT_NE(x.WaitForWindow("Quindle, ", 30s), 0u) << run->StandardError();
    std::this_thread::sleep_for(1s);  // the view draws
    FreeGraphicsContextsOf(x.WaitForWindow("Quindle, ", 1s));
    const std::string prefix = "Quindle: X error: ";
    for (int i = 0; i < 100 && run->StandardError().find(prefix) == std::string::npos; ++i) {
        std::this_thread::sleep_for(50ms);
    }
    ASSERT_NE(run->StandardError().find(prefix), std::string::npos)
        << "drawing without graphics contexts raised no X error: " << run->StandardError();
    std::this_thread::sleep_for(1s);  // frames go on, each with its errors
    ASSERT_TRUE(run->Running()) << run->StandardError();

    if (GetParam() == Ending::Key) {
        x.PressKey("space");
    } else {
        run->Signal(SIGTERM);
    }
    EXPECT_EQ(run->WaitForExit(30s), 0) << run->StandardError();

    // Each kind once as it came, then each kind's count of repeats.
    std::set<std::string> kinds;
    std::set<std::string> counted;
    const std::string more = " more times";
    for (const std::string& line : testing_support::Lines(run->StandardError())) {
        ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
        const std::string rest = line.substr(prefix.size());
        const size_t came = rest.rfind(" came ");
        if (came == std::string::npos) {
            EXPECT_TRUE(kinds.insert(rest).second) << "printed twice: " << line;
            continue;
        }
        const std::string kind = rest.substr(0, came);
        const std::string count = rest.substr(came + 6);
        EXPECT_EQ(kinds.count(kind), 1u) << "counted before it was printed: " << line;
        ASSERT_GT(count.size(), more.size()) << line;
        EXPECT_EQ(count.substr(count.size() - more.size()), more) << line;
        EXPECT_GT(std::stol(count), 0) << line;
        counted.insert(kind);
    }
    EXPECT_FALSE(counted.empty()) << "no count of repeats: " << run->StandardError();
}

INSTANTIATE_TEST_SUITE_P(Endings, XErrorRepeats, ::testing::Values(Ending::Key, Ending::Signal),
                         [](const ::testing::TestParamInfo<Ending>& info) {
                             return info.param == Ending::Key ? "AKey" : "ATerminationSignal";
                         });

}  // namespace
