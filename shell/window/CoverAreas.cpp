/*
 * Cuts each output against the saver's rectangle and gathers the uncovered remainders in one list,
 * which drops empty and repeated rectangles across all outputs.
 */
#include "shell/window/CoverAreas.h"

#include <algorithm>

namespace {

using x11::OutputArea;

bool Same(const OutputArea& a, const OutputArea& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Callers pass strips unchecked: where the edges are flush, a width or height comes out 0 and
// nothing is added.
void AddOnce(std::vector<OutputArea>& areas, int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) {
        return;
    }
    const OutputArea area{x, y, width, height};
    // Only exact repeats are dropped; rectangles that merely overlap are all kept.
    if (std::none_of(areas.begin(), areas.end(),
                     [&](const OutputArea& known) { return Same(known, area); })) {
        areas.push_back(area);
    }
}

}  // namespace

std::vector<OutputArea> CoverAreas(const OutputArea& saver,
                                   const std::vector<OutputArea>& outputs) {
    std::vector<OutputArea> covers;
    for (const OutputArea& o : outputs) {
        const int right = o.x + o.width;
        const int bottom = o.y + o.height;
        // The part of the output that the saver's window shows.
        const int left = std::max(o.x, saver.x);
        const int top = std::max(o.y, saver.y);
        const int shownRight = std::min(right, saver.x + saver.width);
        const int shownBottom = std::min(bottom, saver.y + saver.height);
        // Right and bottom edges are exclusive, so an output that only touches the saver is
        // covered whole.
        if (left >= shownRight || top >= shownBottom) {
            AddOnce(covers, o.x, o.y, o.width, o.height);
            continue;
        }
        // Full-width strips above and below the shown part, and the rest of its rows on
        // either side.
        AddOnce(covers, o.x, o.y, o.width, top - o.y);
        // With a 1920x1080 output and a 1280x720 saver, both at 0,0, this adds 1920x360 at y 720,
        // and the last call adds 640x720 at x 1280.
        AddOnce(covers, o.x, shownBottom, o.width, bottom - shownBottom);
        AddOnce(covers, o.x, top, left - o.x, shownBottom - top);
        AddOnce(covers, shownRight, top, right - shownRight, shownBottom - top);
    }
    return covers;
}
