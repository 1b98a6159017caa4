/*
 * Drives a program's event loop on top of FLTK. A turn checks for the end and for a termination
 * signal, lets the idle handler run after pending events, then sleeps in FLTK unless that handler
 * asked to be called again at once. Watched descriptors are served from inside those FLTK calls,
 * and a std::exception from either kind of handler ends in the error box.
 */
#include "fltk/Application.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include <algorithm>
#include <exception>
#include <utility>

#include "fltk/MessageBox.h"
#include "system/Clock.h"
#include "system/ErrorWithCause.h"
#include "system/Signals.h"

namespace fltk {

namespace {
// The longest wait for an event: a termination signal is seen within it.
constexpr double kLongestWaitSeconds = 0.25;
}  // namespace

std::string WithFullStop(const std::string& message) {
    // The comparison is by byte value: "failed" gains a stop, "failed!" does not, and the cast
    // makes UTF-8 bytes above 127 count as letters do.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') {
        return message + ".";
    }
    return message;
}

void Application::ShowException(const std::exception& error) const {
    ShowErrorBox(title_, WithFullStop(error.what()), sys::CauseOf(error), boxes_);
}

void ProcessPendingMessages() {
    if (fl_display != nullptr) {
        Fl::check();
    }
}

Application::Application(Clock clock) : clock_(std::move(clock)) {}

Application::~Application() {
    // FLTK holds a pointer to this object for each watch, so none may outlive it.
    for (const auto& watch : watches_) {
        Fl::remove_fd(watch.first);
    }
}

void Application::WatchReadable(int fd, std::function<void()> readable) {
    watches_[fd] = std::move(readable);
    Fl::add_fd(fd, FL_READ, FdReadable, this);
}

void Application::StopWatching(int fd) {
    if (watches_.erase(fd) > 0) {
        Fl::remove_fd(fd);
    }
}

void Application::FdReadable(int fd, void* application) {
    auto& self = *static_cast<Application*>(application);
    const auto watch = self.watches_.find(fd);
    if (watch == self.watches_.end()) {
        return;
    }
    // Copied first: the handler may stop watching while it runs.
    const std::function<void()> readable = watch->second;
    try {
        readable();
    } catch (const std::exception& error) {
        self.ShowException(error);
    }
}

Application::Clock Application::DefaultClock() {
    return &sys::MonotonicMicroseconds;
}

double EventWaitSeconds(uint64_t now, std::optional<uint64_t> wakeAt, double longest) {
    if (!wakeAt) {
        return longest;
    }
    // Also keeps the unsigned subtraction below from wrapping round.
    if (*wakeAt <= now) {
        return 0.0;
    }
    return std::min(longest, double(*wakeAt - now) / 1e6);
}

void Application::Run(const std::function<bool()>& mainWindowOpen,
                      const std::function<void()>& closeMainWindow) {
    while (Turn(mainWindowOpen, closeMainWindow)) {
    }
}

bool Application::Turn(const std::function<bool()>& mainWindowOpen,
                       const std::function<void()>& closeMainWindow) {
    if (terminated_ || !mainWindowOpen()) {
        return false;
    }
    // The window is asked once; if it stays open, the loop carries on.
    if (sys::TerminationRequested() && !closeRequested_) {
        closeRequested_ = true;
        closeMainWindow();
        return true;
    }
    bool done = true;
    // A wake-up time holds for one turn, so the handler must set it again each time.
    wakeAt_.reset();
    if (idle_) {
        Fl::check();
        // Event callbacks may have closed the window or removed the handler; the next turn
        // decides.
        if (terminated_ || !mainWindowOpen() || !idle_) {
            return true;
        }
        // Copy first: the handler may remove itself while it runs.
        IdleHandler handler = idle_;
        try {
            handler(done);
        } catch (const std::exception& error) {
            ShowException(error);
        }
    }
    if (done) {
        Fl::wait(EventWaitSeconds(clock_(), wakeAt_, kLongestWaitSeconds));
    }
    return true;
}

}  // namespace fltk
