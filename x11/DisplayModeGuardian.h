#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "x11/DisplayModes.h"
#include "x11/ModeRecord.h"

namespace x11 {

// A small process that gives the desktop its display mode back when a saver run dies without
// doing so itself, however it dies (SIGKILL, a crash, a kill of its whole job or session). The
// run holds one end of a socket pair and sends the guardian the desktop's mode before each
// switch, and word when it has put the mode back itself; the kernel closes the run's end when the
// run ends, and the guardian then restores the last mode it was sent and not told was restored,
// unless the display has been set otherwise since. It needs no file for that: the record file
// only covers the case where the guardian dies too, for the next run.
//
// The guardian runs in a session and process group of its own, so no signal meant for the run's
// job, group or terminal reaches it. It holds the run's instance lock and, on a connection of its
// own, its claim on the display (SaverClaim), so no new saver on this display starts before it
// is done. The run switches only while its guardian is there: without one it keeps the desktop's
// mode.
class DisplayModeGuardian : public ModeRecordSink {
  public:
    // Forks the guardian. Call it while holding the instance lock and before this process
    // connects to the X server: the guardian must share no connection with the run. There it
    // takes its claim on the display and first puts back a mode that an earlier run recorded
    // when both it and its guardian died. `recordPath` is where the desktop's mode is also kept;
    // empty, with the reason in `whyNoRecord`, when there is no private folder for it. A guardian
    // that cannot be started, like a record that cannot be kept, is said on standard error.
    static std::unique_ptr<DisplayModeGuardian> Start(const std::string& recordPath,
                                                      const std::string& whyNoRecord);

    // Tells the guardian the run is over and waits for it to end, a second at most: one that is
    // still there then (stopped, or stuck on a server that does not answer) is killed, so that
    // it holds neither the run nor its lock.
    ~DisplayModeGuardian() override;
    DisplayModeGuardian(const DisplayModeGuardian&) = delete;
    DisplayModeGuardian& operator=(const DisplayModeGuardian&) = delete;

    // Ready: the guardian holds its claim on the display and guards it. Unguarded: there is no
    // guardian, said in one line; the run goes on in the desktop's mode. Stop: another saver
    // holds the display, or a termination signal came; the run ends without a word.
    enum class Readiness { Ready, Unguarded, Stop };

    // Waits for the guardian's word, up to 15 s.
    Readiness AwaitReady();

    // The window that holds the guardian's claim, for the run's own; 0 without a guardian.
    unsigned long claimWindow() const { return claimWindow_; }

    // The run's end of the socket, for its event loop to watch; -1 without a guardian.
    int channel() const { return channel_; }

    // Guarding: the guardian is there. Gone: it has gone while the display showed the
    // desktop's mode; the run goes on and never switches. GoneRestored: it has gone while the
    // display showed the run's mode: the run has put the desktop's mode back at once on the
    // program's display, and must end, since nothing guards its window's mode any more. Both
    // are said in one line, and the channel need not be watched any longer.
    enum class Watch { Guarding, Gone, GoneRestored };

    // For the run's event loop, when the channel can be read.
    Watch CheckGuardian();

    // ModeRecordSink: the guardian first, then the record file.
    bool MaySwitch() override;
    bool Switching(const ModeRecord& record) override;
    void Switched(const ModeRecord& record) override;
    void Restored() override;

  private:
    enum class State { Starting, Ready, Gone };

    DisplayModeGuardian(int channel, pid_t pid, std::string recordPath, std::string whyNoRecord)
        : channel_(channel),
          pid_(pid),
          state_(pid > 0 ? State::Starting : State::Gone),
          recordPath_(std::move(recordPath)),
          whyNoRecord_(std::move(whyNoRecord)) {}

    bool Send(const std::string& message);
    void Keep(const ModeRecord& record);
    // Whether the guardian's end is closed, looked at without waiting.
    bool ChannelClosed();
    void GoWithout(const char* why);

    int channel_;
    pid_t pid_;
    State state_;
    unsigned long claimWindow_ = 0;
    std::string recordPath_;
    std::string whyNoRecord_;
    // The last switch sent and not restored since.
    std::optional<ModeRecord> switched_;
    bool recordReported_ = false;
};

// What the guardian knows of its run's switch: the record to restore from, and whether the
// display has been set to another mode on that controller since the run's switch (then the mode
// is the user's, even when it is the saver's again later).
struct GuardedSwitch {
    std::optional<ModeRecord> record;
    bool overridden = false;
};

// After one of the run's message lines: a record line is a new switch, "restored\n" leaves
// nothing to restore, and a line the guardian does not understand changes nothing.
GuardedSwitch AfterGuardianMessage(GuardedSwitch kept, const std::string& line);

// After the server's word that controller `crtc` shows `mode`. A change of the guarded
// controller to another mode overrides the switch; it counts only once the run has sent the
// switch's time, since the switch's own changes come before that.
GuardedSwitch AfterCrtcChange(GuardedSwitch kept, uint64_t crtc, uint64_t mode);

}  // namespace x11
