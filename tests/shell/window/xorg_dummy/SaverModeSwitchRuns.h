#pragma once

// What the saver runs that switch the Xorg dummy server's mode share: the mode the server shows,
// the processes a run started (learned from the test's own children, never looked up by name),
// and the fixture that starts runs with a picked resolution of 1024x768 at 60 Hz.

#include <gtest/gtest.h>
#include <signal.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/PickedResolution.h"
#include "tests/support/Process.h"
#include "tests/support/SaverProgramTest.h"
#include "tests/support/WaitFor.h"
#include "tests/support/XClient.h"
#include "x11/XDisplay.h"

namespace mode_switch {

using namespace std::chrono_literals;
using testing_support::Process;
using testing_support::ReadCommand;
using testing_support::WaitFor;

// The mode xrandr marks as current, as "WxH@R" with the rate rounded.
inline std::string CurrentMode() {
    std::string listing = ReadCommand("xrandr --current");
    for (size_t start = 0; start < listing.size();) {
        size_t end = listing.find('\n', start);
        std::string line = listing.substr(start, end - start);
        start = end == std::string::npos ? listing.size() : end + 1;
        size_t star = line.find('*');
        if (line.rfind("   ", 0) == 0 && star != std::string::npos) {
            size_t nameEnd = line.find_first_of(" _", 3);
            size_t rateStart = line.rfind(' ', star) + 1;
            double rate = std::stod(line.substr(rateStart, star - rateStart));
            return line.substr(3, nameEnd - 3) + "@" + std::to_string(int(rate + 0.5));
        }
    }
    return "none";
}

// The state letter and the start time (in clock ticks after boot) of a process from /proc;
// state 0 when it is gone. A zombie (Z) has ended: it only waits for its parent to
// collect it.
struct ProcessState {
    char state = 0;
    unsigned long long started = 0;
};

inline ProcessState StateOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t close = line.rfind(')');
    ProcessState result;
    if (close == std::string::npos || close + 4 > line.size()) {
        return result;
    }
    // The fields after the name: state (3), ..., start time (22).
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    for (int number = 3; number <= 22 && fields >> field; ++number) {
        if (number == 3) {
            result.state = field[0];
        } else if (number == 22) {
            result.started = std::stoull(field);
        }
    }
    return result;
}

inline bool Alive(pid_t pid) {
    const char state = StateOf(pid).state;
    return state != 0 && state != 'Z' && state != 'X';
}

// A process the test learned from its own children, known by its id and its start time, so
// that a later process given the same id is not taken for it.
class TrackedProcess {
  public:
    explicit TrackedProcess(pid_t pid) : pid_(pid), started_(StateOf(pid).started) {}

    pid_t pid() const { return pid_; }
    bool Alive() const {
        const ProcessState now = StateOf(pid_);
        return now.state != 0 && now.state != 'Z' && now.state != 'X' && now.started == started_;
    }
    // Whatever the case left of it goes, so that it cannot disturb the next one.
    void KillIfAlive() const {
        if (Alive()) {
            kill(pid_, SIGKILL);
        }
    }

  private:
    pid_t pid_;
    unsigned long long started_;
};

// Runs the rest of a command line as the user `uid` (and the group of that number).
inline std::vector<std::string> AsUser(uid_t uid) {
    const std::string id = std::to_string(uid);
    return {"/usr/bin/setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups"};
}

// A file system of its own at `path`: a tmpfs mounted with `options`, as small as a case needs.
class TmpfsMount {
  public:
    TmpfsMount(const std::string& path, const char* options) : path_(path) {
        mkdir(path.c_str(), 0700);
        mounted_ = mount("quindle-test", path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options) == 0;
        EXPECT_TRUE(mounted_) << path << ": " << std::strerror(errno);
    }
    ~TmpfsMount() {
        if (mounted_) {
            umount2(path_.c_str(), MNT_DETACH);
        }
    }
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;

  private:
    std::string path_;
    bool mounted_ = false;
};

// The folder a run of "nobody" without XDG_RUNTIME_DIR takes, made first by root, private to root.
class PlantedFolder {
  public:
    PlantedFolder() {
        std::filesystem::remove_all(kPath);
        EXPECT_EQ(mkdir(kPath, 0700), 0) << std::strerror(errno);
    }
    ~PlantedFolder() { std::filesystem::remove_all(kPath); }
    PlantedFolder(const PlantedFolder&) = delete;
    PlantedFolder& operator=(const PlantedFolder&) = delete;

  private:
    static constexpr const char* kPath = "/tmp/quindle-65534";
};

class SaverModeSwitch : public testing_support::SaverProgramTest {
  protected:
    std::string desktopMode;

    void SetUp() override {
        desktopMode = CurrentMode();
        ASSERT_EQ(desktopMode, "1280x1024@60");
        // The run's list comes from the same server, so the test finds the item it wants there.
        std::string error;
        ASSERT_TRUE(x11::OpenDisplay(error)) << error;
        ASSERT_GT(testing_support::PickResolution(settings.path(), 1024, 768, 60), 0)
            << "no 1024x768 at 60 Hz in the list";
    }

    // Without core files: a crash's dump would only slow the death runs down. In a sanitizer
    // build the SIGSEGV the test sends must kill the run as it would any other build, not be
    // reported as a memory error.
    std::unique_ptr<Process> StartSaver() { return StartSaver(Environment()); }

    // With `env` in place of the usual environment, started through the command `wrapper` (as
    // another user, in a session of its own, under timeout) when there is one.
    std::unique_ptr<Process> StartSaver(std::map<std::string, std::string> env,
                                        std::vector<std::string> wrapper = {}) {
        if (const char* sanitizer = std::getenv("ASAN_OPTIONS")) {
            env["ASAN_OPTIONS"] = std::string(sanitizer) + ":handle_segv=0";
        }
        std::vector<std::string> argv = std::move(wrapper);
        argv.insert(argv.end(), {"/bin/sh", "-c", "ulimit -c 0; exec \"$0\" /s", SaverPath()});
        return std::make_unique<Process>(argv, env);
    }

    // Waits for the saver window and checks the display and the window took the mode.
    void ExpectSwitched(Process& run) {
        Window window = x.WaitForWindow("Quindle, ", 30s);
        ASSERT_NE(window, 0u) << run.StandardError();
        EXPECT_EQ(CurrentMode(), "1024x768@60");
        XWindowAttributes attributes = x.Attributes(window);
        EXPECT_EQ(attributes.width, 1024);
        EXPECT_EQ(attributes.height, 768);
    }

    // Waits for the display to show the picked mode.
    static bool WaitForTheSwitch() {
        return WaitFor([] { return CurrentMode() == "1024x768@60"; }, 30s);
    }
};

}  // namespace mode_switch
