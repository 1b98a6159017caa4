#include "gfx/PixelFormat.h"

#include <cstdlib>
#include <tuple>

namespace gfx {

namespace {

// Lower is better; compared field by field in order of importance.
using Rank = std::tuple<int, int, int, int, int, int, int, int, int, int>;

// Closest to `wanted`, preferring more over fewer when the exact count is missing; with
// nothing at or above `wanted` the largest count below wins.
std::pair<int, int> Closeness(int offered, int wanted) {
    if (offered >= wanted) {
        return {0, offered - wanted};
    }
    return {1, wanted - offered};
}

Rank RankOf(const FrameBufferTraits& c, const PixelFormatDescriptor& request, int screenDepth,
            bool preferSwapCopies) {
    auto color = Closeness(c.colorBits, request.cColorBits);
    auto depth = Closeness(c.depthBits, request.cDepthBits);
    auto stencil = Closeness(c.stencilBits, request.cStencilBits);
    return Rank{c.visualDepth == screenDepth ? 0 : 1, c.slow ? 1 : 0, color.first, color.second,
                // Missing stencil bits break drawing that relies on them; a shallower depth
                // buffer only costs precision.
                stencil.first, depth.first, depth.second, stencil.second, c.samples,
                c.swapCopies == preferSwapCopies ? 0 : 1};
}

}  // namespace

int ChooseFrameBuffer(const std::vector<FrameBufferTraits>& configs,
                      const PixelFormatDescriptor& request, int screenDepth,
                      bool preferSwapCopies) {
    const bool wantsDoubleBuffer = (request.dwFlags & PFD_DOUBLEBUFFER) != 0;
    int best = -1;
    Rank bestRank{};
    for (size_t i = 0; i < configs.size(); ++i) {
        const FrameBufferTraits& c = configs[i];
        // A configuration with the other buffering would draw where nobody looks.
        if (!c.windowDrawable || !c.rgba || !c.hasVisual || c.doubleBuffer != wantsDoubleBuffer) {
            continue;
        }
        Rank rank = RankOf(c, request, screenDepth, preferSwapCopies);
        if (best < 0 || rank < bestRank) {
            best = static_cast<int>(i);
            bestRank = rank;
        }
    }
    return best;
}

}  // namespace gfx
