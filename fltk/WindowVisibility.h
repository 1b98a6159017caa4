#pragma once

namespace fltk {

// Follows whether one of the toolkit's windows can be seen at all: mapped, and not covered
// completely by other windows (a screen locker, say). Its own subwindows do not count. The
// news comes with the toolkit's events, so a loop that waits for events wakes when it changes.
// One at a time: the toolkit removes an event hook by its function alone.
class WindowVisibility {
  public:
    // `window` is the X window of a toolkit window that is shown.
    explicit WindowVisibility(unsigned long window);
    ~WindowVisibility();
    WindowVisibility(const WindowVisibility&) = delete;
    WindowVisibility& operator=(const WindowVisibility&) = delete;

    bool Shown() const { return mapped_ && !fullyObscured_; }

  private:
    static int Handle(void* event, void* watch);

    unsigned long window_;
    bool mapped_ = true;
    bool fullyObscured_ = false;
};

}  // namespace fltk
