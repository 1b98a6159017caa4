#include "fltk/Application.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include <exception>

#include "fltk/MessageBox.h"
#include "system/ErrorWithCause.h"
#include "system/Signals.h"

namespace platform {

std::string WithFullStop(const std::string& message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') {
        return message + ".";
    }
    return message;
}

void Application::ShowException(const std::exception& error) const {
    ShowErrorBox(title_, WithFullStop(error.what()), CauseOf(error), boxes_);
}

void ProcessPendingMessages() {
    if (fl_display != nullptr) {
        Fl::check();
    }
}

void Application::Run(const std::function<bool()>& mainWindowOpen,
                      const std::function<void()>& closeMainWindow) {
    bool closeRequested = false;
    while (!terminated_ && mainWindowOpen()) {
        if (TerminationRequested() && !closeRequested) {
            closeRequested = true;
            closeMainWindow();
            continue;
        }
        bool done = true;
        if (idle_) {
            Fl::check();
            if (terminated_ || !mainWindowOpen() || !idle_) {
                continue;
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
            // A bounded wait, so a termination signal is seen even when no event arrives.
            Fl::wait(0.25);
        }
    }
}

}  // namespace platform
