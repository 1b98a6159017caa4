#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <cstring>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "tests/support/Process.h"
#include "tests/support/SilentSocket.h"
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
    // "SILENT" stands for the path of a socket that takes connections and never answers.
    std::map<std::string, std::string> environment;
    Record record;
    int status;
    std::string error;  // "RECORD" stands for the record's path, "SILENT" as above
};

// Replaces every `name` in `text` with `value`.
std::string Replaced(std::string text, const std::string& name, const std::string& value) {
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at)) {
        text.replace(at, name.size(), value);
        at += value.size();
    }
    return text;
}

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
        // A stopped compositor's socket takes the connection the same way; the wait for its
        // answer is shortened from 10 s.
        {"a compositor that does not answer",
         {},
         {{"WAYLAND_DISPLAY", "SILENT"}, {"QUINDLE_CONNECT_TIMEOUT_MS", "300"}},
         Record::Default,
         1,
         "ondrelle-wl: the Wayland compositor at SILENT did not answer within 0.3 s\n"},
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
        const testing_support::SilentSocket silent(runtime.path() + "/silent");
        std::map<std::string, std::string> environment = c.environment;
        for (auto& [name, value] : environment) {
            value = Replaced(value, "SILENT", silent.name());
        }
        if (c.record != Record::Default) {
            environment["XDG_RUNTIME_DIR"] = runtime.path();
        }
        if (c.record == Record::Fifo) {
            ASSERT_EQ(mkfifo(record.c_str(), 0600), 0);
        } else if (c.record == Record::Folder) {
            ASSERT_EQ(mkdir(record.c_str(), 0700), 0);
        }
        const std::string error =
            Replaced(Replaced(c.error, "RECORD", record), "SILENT", silent.name());
        std::vector<std::string> argv{kProgram};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        testing_support::Process run(argv, environment);
        // A run that hangs fails here, and the process is killed with the test's end.
        EXPECT_EQ(run.WaitForExit(10s), c.status);
        EXPECT_EQ(run.StandardError(), error);
    }
}

// A saver that waits for a compositor that does not answer ends at once on a termination signal,
// well before the 10 s that bound the wait, and so on `--stop`, which a locker runs first: the
// locker is not held up, and no saver is left to come up over it later.
TEST(WaylandBadStart, ASignalOrAStopEndsTheWaitForACompositorThatDoesNotAnswer) {
    testing_support::TempFolder runtime;
    ASSERT_EQ(chmod(runtime.path().c_str(), 0700), 0);
    testing_support::SilentSocket silent(runtime.path() + "/wayland-silent");
    ASSERT_NE(silent.name(), "");
    const std::map<std::string, std::string> environment{{"XDG_RUNTIME_DIR", runtime.path()},
                                                         {"WAYLAND_DISPLAY", "wayland-silent"}};
    const std::string waiting = " while connecting to the Wayland compositor at wayland-silent\n";
    for (int signal : {SIGTERM, SIGINT, SIGHUP, 0}) {
        SCOPED_TRACE(signal == 0 ? "--stop" : strsignal(signal));
        testing_support::Process saver({kProgram}, environment);
        ASSERT_TRUE(silent.WaitForClient(10s)) << saver.StandardError();
        EXPECT_TRUE(saver.Running());
        if (signal != 0) {
            saver.Signal(signal);
        } else {
            testing_support::Process stop({kProgram, "--stop"}, environment);
            EXPECT_EQ(stop.WaitForExit(10s), 0);
            EXPECT_EQ(stop.StandardError(), "");
        }
        EXPECT_EQ(saver.WaitForExit(5s), 0);
        const char* name = signal == SIGINT ? "SIGINT" : signal == SIGHUP ? "SIGHUP" : "SIGTERM";
        EXPECT_EQ(saver.StandardError(), std::string("ondrelle-wl: ended by ") + name + waiting);
    }
}

}  // namespace
