#pragma once

#include <cstdint>
#include <memory>

#include "gfx/GLV.h"
#include "base/Bitmap.h"
#include "saver/Saver.h"

// The shell's run state: the owned view, effect and screenshot, and the flags the frame loop
// and the exit rules read. Flags are 32-bit integers used as booleans.
struct ShellState {
    std::unique_ptr<GLV> glView;
    std::unique_ptr<Bitmap> screenshot;
    int32_t saverMode = 0;
    int32_t introRunning = 1;
    int32_t previewMode = 0;
    int32_t settingsMode = 0;
    std::unique_ptr<Saver> saver;
    int32_t mouseMoveCount = 0;
    int32_t previewFirstTurn = 1;
    int32_t firstFrame = 1;
    int32_t postIntroPending = 1;
    unsigned long previewWindow = 0;
};
