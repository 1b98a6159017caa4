#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>

#include "x11/DisplayModes.h"
#include "x11/ModeRecord.h"

namespace platform {

// A small process that gives the desktop its display mode back when a saver run dies without
// doing so itself, however it dies (SIGKILL and crashes included). The run holds one end of a
// socket pair and sends the guardian the desktop's mode before each switch, and word when it has
// put the mode back itself; the kernel closes the run's end when the run ends, and the guardian
// then restores the last mode it was sent and not told was restored. It needs no file for that:
// the record file only covers the case where the guardian dies too, for the next run. The
// guardian also holds the run's instance lock, so no new run on this display starts before it
// is done.
class DisplayModeGuardian : public ModeRecordSink {
  public:
    // First puts back a mode that an earlier run recorded when both it and its guardian died,
    // then forks the guardian. Call it while holding the instance lock and before this process
    // connects to the X server: the guardian must share no connection with the run and opens
    // its own only to restore. `recordPath` is where the desktop's mode is also kept; empty, with
    // the reason in `whyNoRecord`, when there is no private folder for it. A guardian that
    // cannot be started, like a record that cannot be kept, is said on standard error.
    static std::unique_ptr<DisplayModeGuardian> Start(const std::string& recordPath,
                                                      const std::string& whyNoRecord);

    // Tells the guardian the run is over and waits for it to end.
    ~DisplayModeGuardian() override;
    DisplayModeGuardian(const DisplayModeGuardian&) = delete;
    DisplayModeGuardian& operator=(const DisplayModeGuardian&) = delete;

    // The guardian's process; -1 when it could not be started.
    pid_t pid() const { return pid_; }

    // ModeRecordSink: the guardian first, then the record file.
    void Switching(const ModeRecord& record) override;
    void Restored() override;

  private:
    DisplayModeGuardian(int channel, pid_t pid, std::string recordPath, std::string whyNoRecord)
        : channel_(channel),
          pid_(pid),
          recordPath_(std::move(recordPath)),
          whyNoRecord_(std::move(whyNoRecord)) {}

    bool Send(const std::string& message);

    int channel_;
    pid_t pid_;
    std::string recordPath_;
    std::string whyNoRecord_;
    bool recordReported_ = false;
    bool guardianReported_ = false;
};

// What the guardian keeps from one of the run's message lines: the desktop's mode from a record
// line, nothing after "restored\n". A line it does not understand changes nothing.
std::optional<ModeRecord> AfterGuardianMessage(std::optional<ModeRecord> kept,
                                               const std::string& line);

}  // namespace platform
