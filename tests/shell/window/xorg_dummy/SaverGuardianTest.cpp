// The display-mode guardian of a saver run that switched the display: no kill of the run's job
// takes the guardian with it, the run hears at once when its guardian goes, the run's end never
// waits for its guardian for long, and a run without a guardian does not switch.

#include <gtest/gtest.h>
#include <signal.h>

#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "SaverModeSwitchRuns.h"
#include "tests/support/Process.h"

using mode_switch::AsUser;
using mode_switch::CurrentMode;
using mode_switch::SaverModeSwitch;
using mode_switch::TrackedProcess;
using mode_switch::WaitFor;
using testing_support::ChildProcessesOf;
using namespace std::chrono_literals;

namespace {

// How the run's job ends.
enum class Ending {
    GroupKill,            // kill -9 -- -PGID, as a shell's kill %1 or a session's end sends it
    TimeoutKill,          // timeout -s KILL, which signals its whole process group
    GuardianKilledFirst,  // the guardian killed (the OOM killer, a wrong pid), the run after it
    GuardianStopped,      // the guardian stopped, then the run asked to end
};

struct EndingCase {
    const char* what;
    Ending ending;
};

const EndingCase kEndings[] = {
    {"kill -9 of the run's process group", Ending::GroupKill},
    {"timeout -s KILL", Ending::TimeoutKill},
    {"the guardian killed first", Ending::GuardianKilledFirst},
    {"the guardian stopped, then SIGTERM to the run", Ending::GuardianStopped},
};

// Long enough for the run to switch before it fires, even in a sanitizer build.
constexpr int kTimeoutSeconds = 8;

}  // namespace

// However the run's job ends, the desktop's mode is back within 2 s and every process the run
// started is gone within 2 s.
TEST_F(SaverModeSwitch, EveryEndOfTheJobGivesTheDesktopItsModeBackAndLeavesNoProcess) {
    for (const EndingCase& c : kEndings) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> wrapper;
        if (c.ending == Ending::GroupKill) {
            wrapper = {"/usr/bin/setsid"};  // the run leads a process group of its own
        } else if (c.ending == Ending::TimeoutKill) {
            wrapper = {"/usr/bin/timeout", "-s", "KILL", std::to_string(kTimeoutSeconds)};
        }
        auto job = StartSaver(Environment(), wrapper);
        ASSERT_TRUE(WaitForTheSwitch()) << job->StandardError();
        pid_t runPid = job->pid();
        if (c.ending == Ending::TimeoutKill) {
            const std::vector<pid_t> runs = ChildProcessesOf(job->pid());
            ASSERT_EQ(runs.size(), 1u) << "timeout runs no saver";
            runPid = runs[0];
        }
        const std::vector<pid_t> guardians = ChildProcessesOf(runPid);
        ASSERT_EQ(guardians.size(), 1u) << "the run has no guardian";
        const std::vector<TrackedProcess> started = {
            TrackedProcess(job->pid()), TrackedProcess(runPid), TrackedProcess(guardians[0])};
        const TrackedProcess& guardian = started[2];
        switch (c.ending) {
            case Ending::GroupKill:
                ASSERT_EQ(getpgid(runPid), runPid);
                kill(-runPid, SIGKILL);
                break;
            case Ending::TimeoutKill:
                EXPECT_EQ(job->WaitForExit(std::chrono::seconds(kTimeoutSeconds + 15)),
                          128 + SIGKILL);
                break;
            case Ending::GuardianKilledFirst:
                kill(guardian.pid(), SIGKILL);
                break;
            case Ending::GuardianStopped:
                kill(guardian.pid(), SIGSTOP);
                job->Signal(SIGTERM);
                break;
        }
        const bool back = WaitFor([&] { return CurrentMode() == desktopMode; }, 2s);
        EXPECT_TRUE(back) << CurrentMode() << "; " << job->StandardError();
        if (c.ending == Ending::GuardianKilledFirst) {
            // The run has put the mode back itself and ended, saying why.
            EXPECT_EQ(job->WaitForExit(2s), 0);
            EXPECT_NE(job->StandardError().find(
                          "Quindle: the display mode guardian has gone; the saver puts the "
                          "desktop's display mode back and ends\n"),
                      std::string::npos)
                << job->StandardError();
            job->Signal(SIGKILL);
        }
        if (c.ending == Ending::GuardianStopped) {
            EXPECT_EQ(job->WaitForExit(2s), 0) << "the run waits for its stopped guardian";
        }
        EXPECT_TRUE(WaitFor(
            [&] {
                for (const TrackedProcess& process : started) {
                    if (process.Alive()) {
                        return false;
                    }
                }
                return true;
            },
            2s))
            << "a process of the run is still there";
        for (const TrackedProcess& process : started) {
            process.KillIfAlive();
        }
        job->WaitForExit(10s);
        if (!back) {
            return;  // the next run would take the wrong mode for the desktop's
        }
    }
}

// A run whose guardian cannot be forked, an ordinary user's process limit reached, says so in
// one line and keeps the desktop's mode: its death then leaves the display as it was. The user
// is one of its own, so that no other process counts against its limit of one.
TEST_F(SaverModeSwitch, ARunWithoutAGuardianKeepsTheDesktopMode) {
    constexpr uid_t kUser = 61423;
    for (const std::string& folder : {runtime.path(), settings.path()}) {
        ASSERT_EQ(std::system(("chown -R " + std::to_string(kUser) + ":" + std::to_string(kUser) +
                               " " + folder)
                                  .c_str()),
                  0);
    }
    std::map<std::string, std::string> env = Environment();
    env["HOME"] = settings.path();
    // The software renderer draws on the run's own thread: a thread counts against the limit
    // as a process does.
    env["LP_NUM_THREADS"] = "0";
    std::vector<std::string> wrapper = {"/usr/bin/prlimit", "--nproc=1"};
    for (const std::string& word : AsUser(kUser)) {
        wrapper.push_back(word);
    }
    auto run = StartSaver(env, wrapper);
    const Window window = x.WaitForWindow("Quindle, ", 30s);
    ASSERT_NE(window, 0u) << run->StandardError();
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(CurrentMode(), desktopMode) << "an unguarded run switched";
    EXPECT_EQ(ChildProcessesOf(run->pid()).size(), 0u);
    const std::string error = run->StandardError();
    EXPECT_NE(error.find("Quindle: cannot start the display mode guardian: Resource temporarily "
                         "unavailable; the saver keeps the desktop's display mode\n"),
              std::string::npos)
        << error;
    run->Signal(SIGKILL);
    EXPECT_EQ(run->WaitForExit(2s), 128 + SIGKILL);
    EXPECT_EQ(CurrentMode(), desktopMode);
}
