#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "Process.h"

namespace {

using namespace std::chrono_literals;

const std::string kProgram = std::string(QUINDLE_BIN_DIR) + "/ondrelle-wl";

struct BadStart {
    std::vector<std::string> arguments;
    std::map<std::string, std::string> environment;
    int status;
    std::string error;
};

// What cannot run ends at once with one line that says why, and a status that is not 0.
TEST(WaylandBadStart, EndsWithOneLineAndAStatus) {
    const BadStart cases[] = {
        {{"-root"}, {}, 2, "ondrelle-wl: unknown option \"-root\" (try --help)\n"},
        {{"-delay", "soon"},
         {},
         2,
         "ondrelle-wl: \"soon\" is not a delay in microseconds (0 to 10000000) (try --help)\n"},
        {{},
         {{"WAYLAND_DISPLAY", "/nonexistent/wayland-9"}},
         1,
         "ondrelle-wl: cannot connect to the Wayland compositor at /nonexistent/wayland-9: No "
         "such file or directory\n"},
        // --stop in a session where nothing runs says so, and fails.
        {{"--stop"},
         {{"WAYLAND_DISPLAY", "/nonexistent/wayland-9"}},
         1,
         "ondrelle-wl: no saver runs in this Wayland session\n"},
    };
    for (const BadStart& c : cases) {
        std::vector<std::string> argv{kProgram};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        testing_support::Process run(argv, c.environment);
        EXPECT_EQ(run.WaitForExit(10s), c.status) << testing::PrintToString(c.arguments);
        EXPECT_EQ(run.StandardError(), c.error);
    }
}

}  // namespace
