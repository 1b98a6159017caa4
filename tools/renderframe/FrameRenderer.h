#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "tools/renderframe/RenderOptions.h"

class SaverModule;

// The picture of one frame, RGB bytes with the bottom row first.
struct RenderedFrame {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

// The intro's tick count at a frame: 1000/60 ms per frame, never 0 (which would read as "no
// frame yet").
uint32_t SteppedTick(int frame);

// Makes the module to draw, its intro's clock reading `ticks`.
using RenderModuleFactory =
    std::function<std::unique_ptr<SaverModule>(std::function<uint32_t()> ticks)>;

// Draws frames 1 to options.frame of the module `makeModule` makes in a window of the given size
// and hands each frame KeptFrames names to `keep` as it is drawn. The data folder must be the
// current folder already. Throws when the intro ends earlier.
void RenderFramesOffScreen(const RenderOptions& options, const RenderModuleFactory& makeModule,
                           const std::function<void(int frame, const RenderedFrame&)>& keep);
