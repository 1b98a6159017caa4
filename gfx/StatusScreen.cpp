/*
 * Draws status text on the current line and records each entry.
 */
#include "gfx/StatusScreen.h"

void StatusScreen::Write(int x, const std::string& text) {
    entries_.push_back(Entry{x, line_, colour_, text});
    canvas_.DrawText(x, kStatusLinePitch * line_, text, colour_.red, colour_.green, colour_.blue);
}
