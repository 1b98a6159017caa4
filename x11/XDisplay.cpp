#include "x11/XDisplay.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "system/ConnectWatch.h"

namespace x11 {

namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);

// The program's connection, opened by OpenDisplay and never closed.
Display* connection = nullptr;

// Innermost active trap; X error handlers carry no user data. Single-threaded.
XErrorTrap* activeTrap = nullptr;

// "BadWindow (invalid Window parameter) (request 12)"; an extension's request with its minor
// number, as "(request 152.5)".
std::string Describe(Display* display, int code, int request, int minorRequest) {
    char text[256] = {};
    if (display != nullptr) {
        XGetErrorText(display, code, text, sizeof text);
    }
    std::string description = text[0] != '\0' ? text : "error " + std::to_string(code);
    description += " (request " + std::to_string(request);
    // Core requests are below 128 and have no minor number.
    if (request >= 128) {
        description += "." + std::to_string(minorRequest);
    }
    return description + ")";
}

// The kinds of error reported outside traps so far, each with the repeats not yet printed. A
// host that keeps acting on a window we lost raises the same error thousands of times a second;
// one line each would flood the log and the memory behind it. The kinds are few and bounded.
struct ReportedKind {
    int code;
    int request;
    int minorRequest;
    std::string description;
    unsigned long repeats;
};
constexpr size_t kMostKinds = 16;
std::vector<ReportedKind> reportedKinds;
unsigned long unlistedErrors = 0;

// Drawables whose loss ends the process; few, and error handlers carry no user data.
std::vector<unsigned long> drawablesEndingTheProcess;

void EndProcessIfDrawableLost(const XErrorEvent& event) {
    const bool lost = event.request_code == X_GetGeometry &&
                      (event.error_code == BadDrawable || event.error_code == BadWindow);
    if (lost && std::find(drawablesEndingTheProcess.begin(), drawablesEndingTheProcess.end(),
                          event.resourceid) != drawablesEndingTheProcess.end()) {
        // Before the caller goes on with the size it did not get.
        _exit(0);
    }
}

int TrapXError(Display*, XErrorEvent* event) {
    EndProcessIfDrawableLost(*event);
    if (activeTrap != nullptr) {
        activeTrap->Record(event->error_code, event->request_code, event->minor_code);
    }
    return 0;
}

int ReportXError(Display* display, XErrorEvent* event) {
    EndProcessIfDrawableLost(*event);
    if (activeTrap != nullptr) {
        activeTrap->Record(event->error_code, event->request_code, event->minor_code);
        return 0;
    }
    for (ReportedKind& kind : reportedKinds) {
        if (kind.code == event->error_code && kind.request == event->request_code &&
            kind.minorRequest == event->minor_code) {
            ++kind.repeats;
            return 0;
        }
    }
    if (reportedKinds.size() >= kMostKinds) {
        ++unlistedErrors;
        return 0;
    }
    reportedKinds.push_back(
        {event->error_code, event->request_code, event->minor_code,
         Describe(display, event->error_code, event->request_code, event->minor_code), 0});
    std::fprintf(stderr, "Quindle: X error: %s\n", reportedKinds.back().description.c_str());
    return 0;
}

int LoseDisplay(Display*) {
    // The server is gone, so nothing of the display can be restored any more; end quietly.
    static const char message[] = "Quindle: lost the connection to the X display\n";
    ssize_t ignored = write(STDERR_FILENO, message, sizeof message - 1);
    (void)ignored;
    _exit(0);
}

}  // namespace

void ReportRepeatedXErrors() {
    for (ReportedKind& kind : reportedKinds) {
        if (kind.repeats > 0) {
            std::fprintf(stderr, "Quindle: X error: %s came %lu more times\n",
                         kind.description.c_str(), kind.repeats);
            kind.repeats = 0;
        }
    }
    if (unlistedErrors > 0) {
        std::fprintf(stderr, "Quindle: %lu more X errors of other kinds\n", unlistedErrors);
        unlistedErrors = 0;
    }
}

ScreenSize DefaultScreenSize() {
    Display* display = XDisplay();
    if (display == nullptr) {
        return {};
    }
    const int screen = DefaultScreen(display);
    return {DisplayWidth(display, screen), DisplayHeight(display, screen)};
}

bool OpenDisplay(std::string& error, const std::string& program, int timeoutStatus,
                 const DisplayUser& user) {
    if (connection != nullptr) {
        return true;
    }
    const char* name = std::getenv("DISPLAY");
    const std::string display = std::string("the X display \"") + (name ? name : "") + "\"";
    sys::ConnectWatch watch(program, display, timeoutStatus);
    connection = XOpenDisplay(nullptr);
    if (connection == nullptr) {
        error = "cannot open " + display + "; is an X server running?";
        return false;
    }
    if (user) {
        user(connection);
    }
    XSetErrorHandler(ReportXError);
    static const bool repeatsReportedAtExit = std::atexit(ReportRepeatedXErrors) == 0;
    (void)repeatsReportedAtExit;
    XSetIOErrorHandler(LoseDisplay);
    return true;
}

_XDisplay* XDisplay() {
    return connection;
}

EndProcessWhenDrawableLost::EndProcessWhenDrawableLost(unsigned long drawable)
    : drawable_(drawable) {
    drawablesEndingTheProcess.push_back(drawable);
}

EndProcessWhenDrawableLost::~EndProcessWhenDrawableLost() {
    auto found =
        std::find(drawablesEndingTheProcess.begin(), drawablesEndingTheProcess.end(), drawable_);
    if (found != drawablesEndingTheProcess.end()) {
        drawablesEndingTheProcess.erase(found);
    }
}

XErrorTrap::XErrorTrap() : previous_(activeTrap) {
    if (connection != nullptr) {
        XSync(connection, False);
    }
    activeTrap = this;
    previousHandler_ = reinterpret_cast<void (*)()>(XSetErrorHandler(TrapXError));
}

XErrorTrap::~XErrorTrap() {
    if (connection != nullptr) {
        XSync(connection, False);
    }
    XSetErrorHandler(reinterpret_cast<ErrorHandler>(previousHandler_));
    activeTrap = previous_;
}

std::string XErrorTrap::Description() const {
    if (errorCode_ == 0) {
        return "";
    }
    return Describe(connection, errorCode_, request_, minorRequest_);
}

bool XErrorTrap::Failed() {
    if (connection != nullptr) {
        XSync(connection, False);
    }
    return errorCode_ != 0;
}

}  // namespace x11
