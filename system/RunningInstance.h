#pragma once

#include <string>

namespace sys {

// The record of a running program that a later command can stop: a file in the user's private
// runtime folder that holds the program's process id (for people to read) and that the program
// keeps write-locked with a POSIX record lock while it runs. A stop asks the kernel which process
// holds that lock and never trusts the text, and the kernel drops the lock however the program
// ends, so a record left behind by a run that died, or one not yet written, stops nothing else.
// POSIX locks belong to the process and go as soon as it closes any descriptor of the file: a
// process holds at most one RunningInstance of a name and opens its record nowhere else.
class RunningInstance {
  public:
    // BadRecord: something other than a regular file of one name stands at the record's path
    // (a FIFO, a folder, a link, a device); it is left as it is.
    enum class Outcome { Registered, AlreadyRunning, BadRecord, Failed };

    explicit RunningInstance(const std::string& name);
    ~RunningInstance();
    RunningInstance(const RunningInstance&) = delete;
    RunningInstance& operator=(const RunningInstance&) = delete;

    Outcome outcome() const { return outcome_; }
    // Why the record could not be made, naming its path; empty otherwise.
    const std::string& why() const { return why_; }

  private:
    int fd_ = -1;
    Outcome outcome_ = Outcome::Failed;
    std::string why_;
};

enum class StopOutcome { Stopped, NoneRunning, StillRunning, BadRecord, Failed };

// Sends SIGTERM to the process that holds the record of `name`, once the kernel has shown it
// holds the lock just before the signal goes, and waits for the lock to go. When no process holds
// it, waits up to `graceMilliseconds` for one that is just starting. Never blocks on the record
// and returns within the larger of the two times (and a poll's length). `why` names the record
// and what is wrong with it for BadRecord, and what failed for Failed.
StopOutcome StopRunningInstance(const std::string& name, int graceMilliseconds,
                                int timeoutMilliseconds, std::string& why);

// `text` as it can appear in a file name: every character other than letters, digits, '.' and
// '-' made '_'.
std::string FileNameKey(const std::string& text);

}  // namespace sys
