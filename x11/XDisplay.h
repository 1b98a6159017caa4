#pragma once

#include <functional>
#include <string>

// Xlib's display connection, named without its header so that callers stay free of X.
struct _XDisplay;

namespace x11 {

// What else uses the connection from its start: a toolkit that is handed it (fltk::OpenDisplay).
using DisplayUser = std::function<void(_XDisplay* display)>;

// Opens the program's connection to the X display, once; later calls find it open. Without a
// display it returns false and says why in `error`. A server that takes the connection and
// does not answer, or a termination signal while it is made, ends the process with one line
// that begins with `program` (see sys::ConnectWatch), the silence with `timeoutStatus`. `user`
// is handed the new connection before this layer's error handlers are installed, and its first
// requests are watched with the connection, since they wait for answers too.
bool OpenDisplay(std::string& error, const std::string& program = "Quindle", int timeoutStatus = 1,
                 const DisplayUser& user = {});

// The open display (Xlib's Display); null before OpenDisplay succeeded. It stays open for the
// life of the process: the kernel closes it, after the last window and context that use it.
_XDisplay* XDisplay();

// The size of the default screen of the open display, in pixels.
struct ScreenSize {
    int width = 0;
    int height = 0;
};
ScreenSize DefaultScreenSize();

// Prints, for each kind of X error reported outside traps, how many more of it came since it
// was printed (one line a kind, none when nothing repeated). Runs at exit as well.
void ReportRepeatedXErrors();

// While it lives, the server's word that `drawable` is gone, in answer to a size query, ends the
// process at once with status 0. Mesa's software path asks for the size of the window it draws
// into at each frame and, when the window has gone, goes on with the unset answer and reads past
// its buffers. Only for a window whose loss ends the run anyway: one a host lent us.
class EndProcessWhenDrawableLost {
  public:
    explicit EndProcessWhenDrawableLost(unsigned long drawable);
    ~EndProcessWhenDrawableLost();
    EndProcessWhenDrawableLost(const EndProcessWhenDrawableLost&) = delete;
    EndProcessWhenDrawableLost& operator=(const EndProcessWhenDrawableLost&) = delete;

  private:
    unsigned long drawable_;
};

// Collects X protocol errors raised while it lives, instead of printing them. It installs its
// own handler, so it works whoever opened the display, and puts the previous one back.
//
// Errors outside any trap go to standard error, each kind (error, request) once: repeats are
// only counted, and their number follows when the program ends.
class XErrorTrap {
  public:
    XErrorTrap();
    ~XErrorTrap();
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

    // Waits for the server to answer every request so far, then tells whether any failed.
    bool Failed();
    // The first error in words, with its request, e.g. "BadWindow (invalid Window parameter)
    // (request 12)"; empty when none came.
    std::string Description() const;

    // Keeps the first error seen.
    void Record(int code, int request, int minorRequest) {
        if (errorCode_ == 0) {
            errorCode_ = code;
            request_ = request;
            minorRequest_ = minorRequest;
        }
    }

  private:
    XErrorTrap* previous_;
    // The handler that was installed before, kept without its Xlib type.
    void (*previousHandler_)() = nullptr;
    int errorCode_ = 0;
    int request_ = 0;
    int minorRequest_ = 0;
};

}  // namespace x11
