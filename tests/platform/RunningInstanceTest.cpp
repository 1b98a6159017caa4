#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/RunningInstance.h"
#include "tests/platform/TestFolder.h"

namespace {

using testing_support::ScopedEnv;
using testing_support::TestFolder;

class RunningInstanceTest : public testing::Test {
  protected:
    TestFolder runtime_;
    ScopedEnv env_{"XDG_RUNTIME_DIR", runtime_.path()};
};

// A child that registers under `name` and then waits to be stopped.
pid_t StartRegisteredChild(const std::string& name) {
    int ready[2];
    if (pipe(ready) != 0) {
        return -1;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        platform::RunningInstance record(name);
        const char outcome = record.outcome() == platform::RunningInstance::Outcome::Registered;
        (void)write(ready[1], &outcome, 1);
        for (;;) {
            pause();
        }
    }
    char outcome = 0;
    (void)read(ready[0], &outcome, 1);
    close(ready[0]);
    close(ready[1]);
    return outcome == 1 ? pid : -1;
}

TEST_F(RunningInstanceTest, StopEndsTheRegisteredProcessAndWaitsForIt) {
    const pid_t child = StartRegisteredChild("saver@wayland-1");
    ASSERT_GT(child, 0);
    // One run per name: a second record of the same name is refused while the first lives.
    platform::RunningInstance second("saver@wayland-1");
    EXPECT_EQ(second.outcome(), platform::RunningInstance::Outcome::AlreadyRunning);
    // Another session's record is another name.
    platform::RunningInstance other("saver@wayland-2");
    EXPECT_EQ(other.outcome(), platform::RunningInstance::Outcome::Registered);

    std::string why;
    EXPECT_EQ(platform::StopRunningInstance("saver@wayland-1", 5000, why),
              platform::StopOutcome::Stopped);
    // The stop returned after the process ended; reaping it finds it ended by SIGTERM.
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, WNOHANG), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
}

TEST_F(RunningInstanceTest, AStaleRecordStopsNothing) {
    // A record whose run died without its lock: the process id in it now names another process.
    const pid_t bystander = fork();
    if (bystander == 0) {
        for (;;) {
            pause();
        }
    }
    std::ofstream(runtime_.path() + "/saver@wayland-1.pid") << bystander << "\n";
    std::string why;
    EXPECT_EQ(platform::StopRunningInstance("saver@wayland-1", 1000, why),
              platform::StopOutcome::NoneRunning);
    int status = 0;
    EXPECT_EQ(waitpid(bystander, &status, WNOHANG), 0) << "the bystander was signalled";
    kill(bystander, SIGKILL);
    waitpid(bystander, &status, 0);
}

TEST_F(RunningInstanceTest, NoRecordAndAnEndedRunStopNothing) {
    std::string why;
    EXPECT_EQ(platform::StopRunningInstance("saver@wayland-1", 1000, why),
              platform::StopOutcome::NoneRunning);
    { platform::RunningInstance record("saver@wayland-1"); }
    EXPECT_EQ(platform::StopRunningInstance("saver@wayland-1", 1000, why),
              platform::StopOutcome::NoneRunning);
}

TEST(FileNameKey, KeepsLettersDigitsDotsAndDashes) {
    EXPECT_EQ(platform::FileNameKey("wayland-1"), "wayland-1");
    EXPECT_EQ(platform::FileNameKey("/run/user/1000/wayland-0.sock"),
              "_run_user_1000_wayland-0.sock");
}

}  // namespace
