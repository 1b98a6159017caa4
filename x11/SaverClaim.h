#pragma once

// Xlib's display connection, named without its header so that callers stay free of X.
struct _XDisplay;
union _XEvent;

namespace x11 {

// The display's own sign that a full-screen saver runs on it, which every client of the X
// server sees whatever its user or runtime folder: two X selections named after the product and
// the screen, one owned by the saver's guardian and one by its run. A saver takes the display
// only while neither is owned by another, so the display stays taken until both the run and its
// guardian have gone, and no saver reads as the desktop's a mode that another one set. The owner
// of a selection is the window below; the server lets go of it when that window's connection
// closes, however the process ends.
class SaverClaim {
  public:
    enum class Role { Guardian, Run };

    // Takes `role`'s selection on `display` (borrowed; it must outlive the claim) with the
    // server's time, while the server is grabbed so that no other saver checks and takes in
    // between. It is taken only when this role's selection has no owner and the other one none
    // but `partner`, the window of this run's own guardian (0: none).
    SaverClaim(_XDisplay* display, Role role, unsigned long partner = 0);
    ~SaverClaim();
    SaverClaim(const SaverClaim&) = delete;
    SaverClaim& operator=(const SaverClaim&) = delete;

    // False when another saver holds the display.
    bool held() const { return held_; }
    // The owner of the selection.
    unsigned long window() const { return window_; }

    // Refuses a request for the selection's contents, for a connection without a toolkit that
    // would answer it; the claim holds nothing to hand out. False for any other event.
    static bool RefuseRequest(_XDisplay* display, const _XEvent& event);

  private:
    _XDisplay* display_;
    unsigned long window_ = 0;
    bool held_ = false;
};

}  // namespace x11
