#pragma once

#include <string>

namespace platform {

// The record of a running program that a later command can stop: a file in the user's private
// runtime folder that holds the program's process id and that the program keeps locked (flock)
// while it runs. The kernel drops the lock however the program ends, so a file left behind by a
// run that died stops nothing.
class RunningInstance {
  public:
    enum class Outcome { Registered, AlreadyRunning, Failed };

    explicit RunningInstance(const std::string& name);
    ~RunningInstance();
    RunningInstance(const RunningInstance&) = delete;
    RunningInstance& operator=(const RunningInstance&) = delete;

    Outcome outcome() const { return outcome_; }
    // Why the record could not be made; empty otherwise.
    const std::string& why() const { return why_; }

  private:
    int fd_ = -1;
    Outcome outcome_ = Outcome::Failed;
    std::string why_;
};

enum class StopOutcome { Stopped, NoneRunning, StillRunning, Failed };

// Sends SIGTERM to the program recorded under `name` and waits up to `timeoutMilliseconds` for
// it to end (its lock to go). `why` says what failed for Failed.
StopOutcome StopRunningInstance(const std::string& name, int timeoutMilliseconds, std::string& why);

// `text` as it can appear in a file name: every character other than letters, digits, '.' and
// '-' made '_'.
std::string FileNameKey(const std::string& text);

}  // namespace platform
