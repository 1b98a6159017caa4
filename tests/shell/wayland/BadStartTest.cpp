#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "tests/support/Process.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace std::chrono_literals;

const std::string kProgram = std::string(QUINDLE_BIN_DIR) + "/ondrelle-wl";
const std::string kNoCompositor = "/nonexistent/wayland-9";

// What stands where the record of the saver of kNoCompositor's session goes.
enum class Record { Default, Fifo, Folder };

struct BadStart {
    const char* what;
    std::vector<std::string> arguments;
    std::map<std::string, std::string> environment;
    Record record;
    int status;
    std::string error;  // "RECORD" stands for the record's path
};

// What cannot run ends at once with one line that says why, and a status that is not 0.
TEST(WaylandBadStart, EndsWithOneLineAndAStatus) {
    const std::map<std::string, std::string> noCompositor{{"WAYLAND_DISPLAY", kNoCompositor}};
    const BadStart cases[] = {
        {"an X option",
         {"-root"},
         {},
         Record::Default,
         2,
         "ondrelle-wl: unknown option \"-root\" (try --help)\n"},
        {"a delay that is no number",
         {"-delay", "soon"},
         {},
         Record::Default,
         2,
         "ondrelle-wl: \"soon\" is not a delay in microseconds (0 to 10000000) (try --help)\n"},
        {"no compositor",
         {},
         noCompositor,
         Record::Default,
         1,
         "ondrelle-wl: cannot connect to the Wayland compositor at /nonexistent/wayland-9: No "
         "such file or directory\n"},
        {"--stop where no saver runs",
         {"--stop"},
         noCompositor,
         Record::Default,
         1,
         "ondrelle-wl: no saver runs in this Wayland session\n"},
        // A FIFO would hold a reader that waits for a writer forever, and the locker after it.
        {"--stop with a FIFO for its record",
         {"--stop"},
         noCompositor,
         Record::Fifo,
         1,
         "ondrelle-wl: cannot stop the saver: its record RECORD is a FIFO, not a regular file\n"},
        {"--stop with a folder for its record",
         {"--stop"},
         noCompositor,
         Record::Folder,
         1,
         "ondrelle-wl: cannot stop the saver: its record RECORD is a folder, not a regular file\n"},
        // A saver that --stop could not find must not start; it says so before anything else.
        {"the saver with a FIFO for its record",
         {},
         noCompositor,
         Record::Fifo,
         1,
         "ondrelle-wl: not starting: the record for --stop RECORD is a FIFO, not a regular "
         "file\n"},
    };
    for (const BadStart& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempFolder runtime;
        ASSERT_EQ(chmod(runtime.path().c_str(), 0700), 0);
        const std::string record = runtime.path() + "/ondrelle-wl@_nonexistent_wayland-9.pid";
        std::map<std::string, std::string> environment = c.environment;
        if (c.record != Record::Default) {
            environment["XDG_RUNTIME_DIR"] = runtime.path();
        }
        if (c.record == Record::Fifo) {
            ASSERT_EQ(mkfifo(record.c_str(), 0600), 0);
        } else if (c.record == Record::Folder) {
            ASSERT_EQ(mkdir(record.c_str(), 0700), 0);
        }
        std::string error = c.error;
        if (const size_t at = error.find("RECORD"); at != std::string::npos) {
            error.replace(at, 6, record);
        }
        std::vector<std::string> argv{kProgram};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        testing_support::Process run(argv, environment);
        // A run that hangs fails here, and the process is killed with the test's end.
        EXPECT_EQ(run.WaitForExit(10s), c.status);
        EXPECT_EQ(run.StandardError(), error);
    }
}

}  // namespace
