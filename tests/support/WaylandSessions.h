#pragma once

// What the Wayland session tests see of the compositor: its outputs, their pictures and the
// kinds of picture the saver draws.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/WaitFor.h"

namespace wayland_test {

using namespace std::chrono_literals;

// One output's picture as grim or tools/kwin-shot takes it: 8-bit RGB, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

// The session runs KWin (tools/with-kwin), not sway (tools/with-sway).
bool UnderKwin();

// The names of the compositor's outputs (swaymsg, KWin's own report, else
// $QUINDLE_TEST_OUTPUTS), in its order.
std::vector<std::string> OutputNames();

// Runs a command line through /bin/sh; its exit status.
int RunCommand(const std::string& command);

// The output's picture at its full resolution (grim, or KWin's screenshot interface); an empty
// one when it cannot be taken.
Picture Grab(const std::string& output);

// Types the key A on the session's seat (wtype, or kwin-key) half a second after its device
// joined the seat, so the client with the focus has its keyboard by then; the tool's status.
int TypeKey();

// A picture that is the compositor's own empty desktop: one flat colour everywhere.
bool IsFlat(const Picture& picture);

// The intro as it starts: most of the output black, with the bright logo, streak and sparks.
bool LooksLikeIntro(const Picture& picture);

// The quad-cloud effect: coloured clouds over a large part of the output.
bool LooksLikeEffect(const Picture& picture);

// The share of the picture's 2 x 2 blocks with anything drawn in them whose four pixels are all
// alike: 1 for a picture drawn at half the resolution and doubled; 0 without such blocks.
double DoubledShare(const Picture& picture);

// Every pixel is this colour (0xRRGGBB).
bool IsAll(const Picture& picture, uint32_t colour);

// Removes the newest output of a compositor on the x11 backend, as an unplugged monitor goes:
// asks its window on $DISPLAY (the topmost) to close. False without such a window.
bool CloseNewestOutputWindow();

using testing_support::WaitFor;

}  // namespace wayland_test
