#pragma once

#include <cstdint>
#include <vector>

namespace gfx {

// A pixel-format request in the classic descriptor form: flags, pixel type and bit counts.
// Every field not set stays 0.
struct PixelFormatDescriptor {
    uint16_t nSize = 40;
    uint16_t nVersion = 1;
    uint32_t dwFlags = 0;
    uint8_t iPixelType = 0;
    uint8_t cColorBits = 0;
    uint8_t cDepthBits = 0;
    uint8_t cStencilBits = 0;
    uint8_t iLayerType = 0;
};

constexpr uint32_t PFD_DOUBLEBUFFER = 0x00000001;
constexpr uint32_t PFD_DRAW_TO_WINDOW = 0x00000004;
constexpr uint32_t PFD_SUPPORT_OPENGL = 0x00000020;
constexpr uint8_t PFD_TYPE_RGBA = 0;
constexpr uint8_t PFD_MAIN_PLANE = 0;

// What one GLX frame-buffer configuration offers, as plain data so the choice can be tested.
struct FrameBufferTraits {
    bool windowDrawable = false;
    bool rgba = false;
    bool hasVisual = false;
    bool doubleBuffer = false;
    int colorBits = 0;  // red, green, blue and alpha together
    int depthBits = 0;
    int stencilBits = 0;
    int samples = 0;
    int visualDepth = 0;      // depth of the X visual that windows of this configuration use
    bool slow = false;        // marked as slow or non-conformant by the driver
    bool swapCopies = false;  // a buffer swap leaves the back buffer as it was
};

// Index of the configuration closest to the request, or -1 when none can draw into a window
// with the requested buffering. Like a pixel-format chooser, it settles for what is there:
// the nearest colour depth, the requested stencil bits if any configuration has them, then the
// exact depth buffer if offered or else the deepest one. Among equals it prefers the screen's own
// visual depth, fast configurations, no multisampling and, when `preferSwapCopies`, swaps that keep
// the back buffer (otherwise swaps that do not).
int ChooseFrameBuffer(const std::vector<FrameBufferTraits>& configs,
                      const PixelFormatDescriptor& request, int screenDepth,
                      bool preferSwapCopies = true);

}  // namespace gfx
