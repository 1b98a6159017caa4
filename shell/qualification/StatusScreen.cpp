/*
 * Records status text as positioned, coloured entries, then replays them in the order written onto
 * a new canvas whenever a picture is asked for.
 */
#include "shell/qualification/StatusScreen.h"

void StatusScreen::Write(int x, const std::string& text) {
    entries_.push_back(Entry{x, line_, colour_, text});
}

Bitmap StatusScreen::Picture() const {
    fltk::StatusCanvas canvas(width_, height_);
    for (const Entry& entry : entries_) {
        canvas.DrawText(entry.x, kStatusLinePitch * entry.line, entry.text, entry.colour.red,
                        entry.colour.green, entry.colour.blue);
    }
    return canvas.Picture();
}
