#include "fltk/MessageBox.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "system/Signals.h"

namespace fltk {

namespace {

// The stop icon: a red disc with a white cross.
class StopIcon : public Fl_Box {
  public:
    StopIcon(int x, int y, int size) : Fl_Box(x, y, size, size) {}
    void draw() override {
        fl_color(FL_RED);
        fl_pie(x(), y(), w(), h(), 0, 360);
        fl_color(FL_WHITE);
        fl_line_style(FL_SOLID, 4);
        int m = w() / 3;
        fl_line(x() + m, y() + m, x() + w() - m, y() + h() - m);
        fl_line(x() + w() - m, y() + m, x() + m, y() + h() - m);
        fl_line_style(0);
    }
};

void CloseBox(void* window) {
    static_cast<Fl_Window*>(window)->hide();
}

}  // namespace

void ShowErrorBox(const std::string& title, const std::string& text, const std::string& cause,
                  bool showBox) {
    if (cause.empty()) {
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    } else {
        std::fprintf(stderr, "%s: %s (%s)\n", title.c_str(), text.c_str(), cause.c_str());
    }
    if (fl_display == nullptr || !showBox) {
        return;
    }
    fl_font(FL_HELVETICA, 14);
    int textWidth = 0;
    int textHeight = 0;
    fl_measure(text.c_str(), textWidth, textHeight, 0);
    int width = std::max(220, textWidth + 100);
    int height = std::max(60, textHeight + 20) + 50;

    Fl_Window box(width, height, title.c_str());
    box.set_modal();
    StopIcon icon(16, 16, 40);
    Fl_Box message(72, 10, width - 84, height - 60, text.c_str());
    message.align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_WRAP);
    message.labelsize(14);
    Fl_Button ok(width / 2 - 40, height - 40, 80, 28, "OK");
    ok.callback([](Fl_Widget* button, void*) { button->window()->hide(); });
    box.end();
    box.hotspot(&ok);
    box.show();

    if (const char* timeout = std::getenv("QUINDLE_MESSAGE_TIMEOUT_MS")) {
        Fl::add_timeout(std::atof(timeout) / 1000.0, CloseBox, &box);
    }
    // A termination signal closes the box as well, so that the run still ends through its
    // teardown (and gives back the display mode) instead of waiting here for a click. The wait
    // is bounded because a signal that arrives just before it would not wake it.
    while (box.shown() && !sys::TerminationRequested()) {
        Fl::wait(0.25);
    }
    Fl::remove_timeout(CloseBox, &box);
}

}  // namespace fltk
