#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>

#include "system/RunningInstance.h"
#include "tests/support/Files.h"
#include "tests/support/TempFolder.h"

namespace {

using sys::RunningInstance;
using sys::StopOutcome;
using testing_support::ScopedEnv;
using testing_support::TempFolder;

constexpr char kName[] = "saver@wayland-1";

class RunningInstanceTest : public testing::Test {
  protected:
    std::string RecordPath() const { return runtime_.path() + "/" + kName + ".pid"; }

    TempFolder runtime_;
    ScopedEnv env_{"XDG_RUNTIME_DIR", runtime_.path()};
};

// A child process that registers under a name (after a delay, when asked) and then waits to be
// stopped. Killed and reaped if the test has not reaped it.
class Holder {
  public:
    explicit Holder(const std::string& name, useconds_t delay = 0, bool ignoreTerm = false) {
        int ready[2];
        if (pipe(ready) != 0) {
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            if (ignoreTerm) {
                signal(SIGTERM, SIG_IGN);
            }
            usleep(delay);
            RunningInstance record(name);
            const char outcome = record.outcome() == RunningInstance::Outcome::Registered;
            (void)write(ready[1], &outcome, 1);
            for (;;) {
                pause();
            }
        }
        close(ready[1]);
        ready_ = ready[0];
    }
    ~Holder() {
        if (ready_ >= 0) {
            close(ready_);
        }
        if (pid_ > 0 && status_ < 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;

    pid_t pid() const { return pid_; }
    // Waits until the child has registered; false when it could not.
    bool Registered() {
        char outcome = 0;
        return read(ready_, &outcome, 1) == 1 && outcome == 1;
    }
    // The signal that ended the child if it has ended (reaping it), 0 while it runs.
    int EndingSignal() {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) != pid_) {
            return 0;
        }
        status_ = status;
        return WIFSIGNALED(status) ? WTERMSIG(status) : -1;
    }

  private:
    pid_t pid_ = -1;
    int ready_ = -1;
    int status_ = -1;
};

// A process that is no saver: `sleep`, which dies of the first SIGTERM it gets.
class Bystander {
  public:
    Bystander() {
        pid_ = fork();
        if (pid_ == 0) {
            execl("/bin/sleep", "sleep", "60", static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~Bystander() {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    Bystander(const Bystander&) = delete;
    Bystander& operator=(const Bystander&) = delete;

    pid_t pid() const { return pid_; }
    bool Running() const { return waitpid(pid_, nullptr, WNOHANG) == 0; }

  private:
    pid_t pid_ = -1;
};

struct Result {
    bool hung = false;
    int outcome = -1;
    std::string why;
};

// Runs `body` in a child process under a watchdog, so that a call that blocks fails the test
// instead of hanging it. `body` returns an outcome and sets the reason.
Result UnderWatchdog(const std::function<int(std::string&)>& body) {
    int channel[2];
    if (pipe(channel) != 0) {
        return {};
    }
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        alarm(10);
        std::string why;
        const int outcome = body(why);
        (void)write(channel[1], why.data(), why.size());
        _exit(outcome);
    }
    close(channel[1]);
    Result result;
    char buffer[512];
    ssize_t count;
    while ((count = read(channel[0], buffer, sizeof buffer)) > 0) {
        result.why.append(buffer, size_t(count));
    }
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    result.hung = WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM;
    result.outcome = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

Result StopUnderWatchdog(int graceMilliseconds, int timeoutMilliseconds) {
    return UnderWatchdog([=](std::string& why) {
        return int(sys::StopRunningInstance(kName, graceMilliseconds, timeoutMilliseconds, why));
    });
}

Result RegisterUnderWatchdog() {
    return UnderWatchdog([](std::string& why) {
        RunningInstance record(kName);
        why = record.why();
        return int(record.outcome());
    });
}

TEST_F(RunningInstanceTest, StopEndsTheRegisteredProcessAndWaitsForIt) {
    Holder holder(kName);
    ASSERT_TRUE(holder.Registered());
    // The record shows the process id to people who read it.
    EXPECT_EQ(testing_support::ReadWholeFile(RecordPath()), std::to_string(holder.pid()) + "\n");
    // One run per name: another process's record of the same name is refused while the first
    // lives; another session's record is another name.
    EXPECT_EQ(RegisterUnderWatchdog().outcome, int(RunningInstance::Outcome::AlreadyRunning));
    RunningInstance other("saver@wayland-2");
    EXPECT_EQ(other.outcome(), RunningInstance::Outcome::Registered);

    std::string why;
    EXPECT_EQ(sys::StopRunningInstance(kName, 0, 5000, why), StopOutcome::Stopped) << why;
    // The stop returned after the process ended; reaping it finds it ended by SIGTERM.
    EXPECT_EQ(holder.EndingSignal(), SIGTERM);
}

TEST_F(RunningInstanceTest, AStaleRecordStopsNothing) {
    // A record whose run died without its lock: the process id in it now names another process.
    Bystander bystander;
    testing_support::WriteWholeFile(RecordPath(), std::to_string(bystander.pid()) + "\n");
    std::string why;
    EXPECT_EQ(sys::StopRunningInstance(kName, 100, 1000, why), StopOutcome::NoneRunning);
    EXPECT_TRUE(bystander.Running()) << "the bystander was signalled";
}

TEST_F(RunningInstanceTest, NoRecordAndAnEndedRunStopNothing) {
    std::string why;
    EXPECT_EQ(sys::StopRunningInstance(kName, 0, 1000, why), StopOutcome::NoneRunning);
    { RunningInstance record(kName); }
    EXPECT_EQ(testing_support::ReadWholeFile(RecordPath()), "");
    EXPECT_EQ(sys::StopRunningInstance(kName, 0, 1000, why), StopOutcome::NoneRunning);
}

// The stop signals the process that holds the record's lock, whatever the text says: a starting
// run has the lock before it writes its id, and a stale id may name any process by then.
TEST_F(RunningInstanceTest, TheLockHolderIsStoppedWhateverTheRecordSays) {
    Bystander bystander;
    const std::string texts[] = {std::to_string(bystander.pid()) + "\n", "", "saver\n"};
    for (const std::string& text : texts) {
        Holder holder(kName);
        ASSERT_TRUE(holder.Registered());
        testing_support::WriteWholeFile(RecordPath(), text);
        std::string why;
        EXPECT_EQ(sys::StopRunningInstance(kName, 0, 5000, why), StopOutcome::Stopped)
            << testing::PrintToString(text) << why;
        EXPECT_EQ(holder.EndingSignal(), SIGTERM) << testing::PrintToString(text);
        EXPECT_TRUE(bystander.Running()) << "the bystander was signalled";
    }
}

// A stop that comes before the run has registered waits for it, within its grace.
TEST_F(RunningInstanceTest, AStopWaitsForARunThatIsStarting) {
    Holder holder(kName, 200000);
    std::string why;
    EXPECT_EQ(sys::StopRunningInstance(kName, 5000, 6000, why), StopOutcome::Stopped) << why;
    EXPECT_EQ(holder.EndingSignal(), SIGTERM);
}

// A run that does not end leaves the stop to give up at its time, not to wait forever.
TEST_F(RunningInstanceTest, AStopGivesUpOnARunThatDoesNotEnd) {
    Holder holder(kName, 0, true);
    ASSERT_TRUE(holder.Registered());
    const Result stop = StopUnderWatchdog(0, 300);
    EXPECT_FALSE(stop.hung);
    EXPECT_EQ(stop.outcome, int(StopOutcome::StillRunning)) << stop.why;
    EXPECT_EQ(holder.EndingSignal(), 0);
}

struct BadRecord {
    const char* what;
    std::function<bool(const std::string& path, const std::string& folder)> make;
    const char* kind;
};

// Anything but a regular file at the record's path is named as such, at once, by the stop and by
// a run that would register there, and is left as it was.
TEST_F(RunningInstanceTest, ARecordThatIsNoRegularFileIsReportedAndLeftAlone) {
    const BadRecord cases[] = {
        {"FIFO",
         [](const std::string& path, const std::string&) {
             return mkfifo(path.c_str(), 0600) == 0;
         },
         "a FIFO"},
        {"folder",
         [](const std::string& path, const std::string&) { return mkdir(path.c_str(), 0700) == 0; },
         "a folder"},
        {"link to a file",
         [](const std::string& path, const std::string& folder) {
             testing_support::WriteWholeFile(folder + "/target", "keep me\n");
             return symlink((folder + "/target").c_str(), path.c_str()) == 0;
         },
         "a symbolic link"},
        {"link to nothing",
         [](const std::string& path, const std::string& folder) {
             return symlink((folder + "/nothing").c_str(), path.c_str()) == 0;
         },
         "a symbolic link"},
        {"socket",
         [](const std::string& path, const std::string&) {
             // The socket file stays after its descriptor is closed.
             const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
             const bool bound =
                 bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
             close(fd);
             return bound;
         },
         "a socket"},
    };
    for (const BadRecord& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder other;
        ASSERT_TRUE(c.make(RecordPath(), other.path()));
        struct stat before {};
        ASSERT_EQ(lstat(RecordPath().c_str(), &before), 0);
        const std::string why = RecordPath() + " is " + c.kind + ", not a regular file";

        const Result stop = StopUnderWatchdog(1000, 1000);
        EXPECT_FALSE(stop.hung);
        EXPECT_EQ(stop.outcome, int(StopOutcome::BadRecord));
        EXPECT_EQ(stop.why, why);

        const Result run = RegisterUnderWatchdog();
        EXPECT_FALSE(run.hung);
        EXPECT_EQ(run.outcome, int(RunningInstance::Outcome::BadRecord));
        EXPECT_EQ(run.why, why);

        struct stat after {};
        ASSERT_EQ(lstat(RecordPath().c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        // A link's target is neither made nor changed.
        EXPECT_FALSE(testing_support::Exists(other.path() + "/nothing"));
        if (testing_support::Exists(other.path() + "/target")) {
            EXPECT_EQ(testing_support::ReadWholeFile(other.path() + "/target"), "keep me\n");
        }
        remove(RecordPath().c_str());
    }
}

// A record that is another file's second name would overwrite that file: the run refuses it.
TEST_F(RunningInstanceTest, ARunRefusesARecordWithOtherNames) {
    const std::string file = runtime_.path() + "/notes";
    testing_support::WriteWholeFile(file, "keep me\n");
    ASSERT_EQ(link(file.c_str(), RecordPath().c_str()), 0);
    RunningInstance record(kName);
    EXPECT_EQ(record.outcome(), RunningInstance::Outcome::BadRecord);
    EXPECT_EQ(record.why(), RecordPath() +
                                " is a hard link to a file with other names, not a "
                                "record of its own");
    EXPECT_EQ(testing_support::ReadWholeFile(file), "keep me\n");
}

TEST(FileNameKey, KeepsLettersDigitsDotsAndDashes) {
    EXPECT_EQ(sys::FileNameKey("wayland-1"), "wayland-1");
    EXPECT_EQ(sys::FileNameKey("/run/user/1000/wayland-0.sock"), "_run_user_1000_wayland-0.sock");
}

}  // namespace
