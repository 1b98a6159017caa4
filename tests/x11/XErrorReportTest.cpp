// X errors that no trap catches go to standard error once per kind, however often they come.

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "x11/XDisplay.h"

namespace {

// Standard error into a file while it lives; Lines() reads what arrived.
class CapturedStandardError {
  public:
    CapturedStandardError() : file_(std::tmpfile()), saved_(dup(STDERR_FILENO)) {
        std::fflush(stderr);
        dup2(fileno(file_), STDERR_FILENO);
    }
    ~CapturedStandardError() {
        Restore();
        std::fclose(file_);
    }
    std::vector<std::string> Lines() {
        Restore();
        std::rewind(file_);
        std::vector<std::string> lines;
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, file_) != nullptr) {
            std::string line = buffer;
            if (!line.empty() && line.back() == '\n') {
                line.pop_back();
            }
            lines.push_back(line);
        }
        return lines;
    }

  private:
    void Restore() {
        if (saved_ >= 0) {
            std::fflush(stderr);
            dup2(saved_, STDERR_FILENO);
            close(saved_);
            saved_ = -1;
        }
    }
    FILE* file_;
    int saved_;
};

TEST(XErrorReport, EachKindIsPrintedOnceAndItsRepeatsAreCounted) {
    std::string error;
    ASSERT_TRUE(x11::OpenDisplay(error)) << error;
    Display* display = x11::XDisplay();
    // The id of a window that existed: every request on it fails with BadWindow.
    const Window gone =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(display, gone);
    XSync(display, False);

    const std::string badWindow = "Quindle: X error: BadWindow (invalid Window parameter)";
    std::vector<std::string> lines;
    {
        CapturedStandardError captured;
        for (int i = 0; i < 500; ++i) {
            XResizeWindow(display, gone, 20, 20);  // request 12
            if (i < 3) {
                XMapWindow(display, gone);  // request 8
            }
        }
        {
            // A trapped error is the trap's alone.
            x11::XErrorTrap trap;
            XLowerWindow(display, gone);
            EXPECT_TRUE(trap.Failed());
            EXPECT_EQ(trap.Description(), "BadWindow (invalid Window parameter) (request 12)");
        }
        XSync(display, False);
        x11::ReportRepeatedXErrors();
        // The count starts again; a kind already printed is not printed again.
        XResizeWindow(display, gone, 30, 30);
        XResizeWindow(display, gone, 30, 30);
        XSync(display, False);
        x11::ReportRepeatedXErrors();
        x11::ReportRepeatedXErrors();
        lines = captured.Lines();
    }
    EXPECT_EQ(lines, (std::vector<std::string>{
                         badWindow + " (request 12)",
                         badWindow + " (request 8)",
                         badWindow + " (request 12) came 499 more times",
                         badWindow + " (request 8) came 2 more times",
                         badWindow + " (request 12) came 2 more times",
                     }));
}

}  // namespace
