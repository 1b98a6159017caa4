#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "x11/SaverClaim.h"

namespace x11 {

// The display-mode guardian's own connection to the X server of $DISPLAY, apart from its run's:
// it holds the guardian's claim on the display, hears of every change of a display controller
// and puts the desktop's mode back. Only for the guardian's process: it sets the process's X
// error handlers, and a lost connection ends the process, since nothing is left to restore then.
class GuardianDisplay {
  public:
    // Null, with the reason in `why`, when the display cannot be opened.
    static std::unique_ptr<GuardianDisplay> Open(std::string& why);
    ~GuardianDisplay();
    GuardianDisplay(const GuardianDisplay&) = delete;
    GuardianDisplay& operator=(const GuardianDisplay&) = delete;

    _XDisplay* display() const { return display_; }
    // The connection's descriptor, to wait on beside others.
    int fd() const;

    // Takes the guardian's claim on the display and starts hearing of controller changes;
    // false when another saver holds the display.
    bool Claim();
    // The window that owns the claim; 0 before Claim.
    unsigned long claimWindow() const { return claim_ ? claim_->window() : 0; }

    // A display controller now shows `mode` (0: none).
    using CrtcChange = std::function<void(uint64_t crtc, uint64_t mode)>;

    // Handles every event read so far: refuses requests for the claim's contents and hands each
    // controller change to `changed`.
    void HandleEvents(const CrtcChange& changed);
    // The same after a round trip to the server, so that every event the server sent before
    // now is among them.
    void CatchUp(const CrtcChange& changed);

  private:
    explicit GuardianDisplay(_XDisplay* display) : display_(display) {}

    _XDisplay* display_;
    std::unique_ptr<SaverClaim> claim_;
    int randrEventBase_ = -1;
};

}  // namespace x11
