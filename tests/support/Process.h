#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace testing_support {

// A child process started from an argument vector, with extra environment variables and its
// standard error captured to a file. Killed and reaped if the test forgets it.
class Process {
  public:
    Process(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Waits for the exit; -1 when it did not end in time (the process keeps running).
    // A process ended by a signal gives 128 + the signal number.
    int WaitForExit(std::chrono::milliseconds timeout);
    bool Running();
    void Signal(int signal);
    pid_t pid() const { return pid_; }
    std::string StandardError() const;

  private:
    pid_t pid_ = -1;
    int status_ = -1;
    std::string errorFile_;
};

// The processes that `pid` started and that have not ended or been reaped elsewhere, read from
// its own entries in /proc (the children of each of its threads). A test looks only at its own
// tree: another saver, host or compositor on the machine is none of its business.
std::vector<pid_t> ChildProcessesOf(pid_t pid);
// Its children, theirs, and so on down.
std::vector<pid_t> DescendantsOf(pid_t pid);

// Orphans of this process's descendants come to this process while it lives (a host's drawing
// process ends and leaves its module, a saver's guardian outlives its run), so a test can reap
// them, read how they ended, and find what its runs left behind; whatever is left is reaped at
// the end.
class AdoptOrphans {
  public:
    AdoptOrphans();
    ~AdoptOrphans();
    AdoptOrphans(const AdoptOrphans&) = delete;
    AdoptOrphans& operator=(const AdoptOrphans&) = delete;
};

// User and system processor time a live process has used so far, in seconds, all its threads
// together; 0 when it cannot be read.
double ProcessorSeconds(pid_t pid);

struct CommandResult {
    int exitCode;        // -1 when a signal ended it
    std::string output;  // standard output and standard error together
};

// Runs a command line through /bin/sh.
CommandResult RunCommand(const std::string& commandLine);

// Runs a command line through /bin/sh and returns its standard output (test set-up only).
std::string ReadCommand(const std::string& command);

}  // namespace testing_support
