#pragma once

#include <vector>

namespace wayland {

// What one EGL window configuration offers, as plain data so the choice can be tested.
struct EglConfigTraits {
    int red = 0;
    int green = 0;
    int blue = 0;
    int alpha = 0;
    int depth = 0;
    int stencil = 0;
    int samples = 0;
};

// Index of the configuration the saver's surfaces use, or -1 for an empty list. Best first:
// opaque (an alpha channel would let the desktop show through the picture); 8 bits a colour
// channel, as the frames are drawn everywhere (in a deeper window the canvas's copy before each
// swap is a converting draw instead of a copy of memory); no multisampling; the deepest depth
// buffer; the fewest stencil bits. Among equals, EGL's own order.
int ChooseEglConfig(const std::vector<EglConfigTraits>& configs);

}  // namespace wayland
