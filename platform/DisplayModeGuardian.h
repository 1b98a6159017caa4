#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

namespace platform {

// A small process that gives the desktop its display mode back when a saver run dies without
// doing so itself, however it dies (SIGKILL and crashes included). The run holds the write end
// of a pipe; the kernel closes it when the run ends, the guardian then sees the end of the pipe
// and puts back the mode in the run's record file, if the file is still there (a run that
// restored the mode itself has removed it). The guardian also holds the run's instance lock, so
// no new run on this display starts before it is done.
class DisplayModeGuardian {
  public:
    // First puts back a mode that an earlier run recorded when both it and its guardian died,
    // then forks the guardian. Call it while holding the instance lock and before this process
    // connects to the X server: the guardian must share no connection with the run and opens
    // its own only to restore. Null when the guardian could not be started, or when there is no
    // record path (no private runtime folder) to restore from.
    static std::unique_ptr<DisplayModeGuardian> Start(const std::string& recordPath);

    // Tells the guardian the run is over and waits for it to end.
    ~DisplayModeGuardian();
    DisplayModeGuardian(const DisplayModeGuardian&) = delete;
    DisplayModeGuardian& operator=(const DisplayModeGuardian&) = delete;

    pid_t pid() const { return pid_; }

  private:
    DisplayModeGuardian(int pipe, pid_t pid) : pipe_(pipe), pid_(pid) {}

    int pipe_;
    pid_t pid_;
};

}  // namespace platform
