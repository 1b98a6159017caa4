#pragma once

#include <cstdint>
#include <memory>

#include "base/Bitmap.h"
#include "gfx/GLV.h"

class SaverModule;

// The shell's run state: the owned view and screenshot, the module whose effect runs, and the
// flags the frame loop and the exit rules read. Flags are 32-bit integers used as booleans.
struct ShellState {
    std::unique_ptr<GLV> glView;
    std::unique_ptr<Bitmap> screenshot;
    int32_t saverMode = 0;
    int32_t introRunning = 1;
    int32_t previewMode = 0;
    int32_t settingsMode = 0;
    // The module once its Saver exists; teardown has it release the Saver before the view goes.
    SaverModule* saver = nullptr;
    int32_t mouseMoveCount = 0;
    int32_t firstFrame = 1;
    int32_t postIntroPending = 1;
    unsigned long previewWindow = 0;
};
