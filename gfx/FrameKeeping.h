#pragma once

#include <functional>
#include <optional>
#include <string>

namespace gfx {

// What a caller asks for to keep the last frame under the next one. Automatic takes a
// configuration whose swap copies the back buffer where the driver offers one, and otherwise
// draws into a canvas on the GPU. The other two force a path, so each can be exercised on any
// driver: the canvas (where the driver has framebuffer objects), or saving the picture into
// client memory before the swap and drawing it back afterwards.
enum class BackBufferKeeping { Automatic, Canvas, SaveAndRestore };

// The way a context keeps its frames.
enum class FrameKeeping {
    SwapCopies,      // the configuration's swap copies, so the back buffer keeps the frame
    Canvas,          // drawing goes to a canvas on the GPU, copied to the back buffer per frame
    SaveAndRestore,  // the back buffer is read into client memory and drawn back after the swap
    SingleBuffer,    // drawing goes to the window's only buffer, which keeps it anyway
};

// Decides the way from what was asked and the chosen configuration. `makeCanvas` is called
// only when the canvas is the way, and tells whether the driver could make one; without it
// the picture is saved and restored.
FrameKeeping DecideFrameKeeping(BackBufferKeeping asked, bool doubleBuffered, bool swapCopies,
                                const std::function<bool()>& makeCanvas);

// The environment variable that forces a way for a whole run (the saver, the renderer, the
// benchmarks): "canvas" or "readback"; "auto" or nothing leaves the choice to the view.
inline constexpr const char* kFrameKeepingVariable = "QUINDLE_TRAILS";

// Reads the variable's value; no value for a word it does not know.
std::optional<BackBufferKeeping> ParseBackBufferKeeping(const std::string& text);

// The way asked for by the environment; an unknown value leaves the choice to the view. It says
// nothing, since a program makes views again and again (one per output, one per attempt): each
// program says once, as it starts, what is wrong with the value (ReportUnknownFrameKeeping).
BackBufferKeeping BackBufferKeepingFromEnvironment();

// Writes "PROGRAM: QUINDLE_TRAILS=fbo is not one of auto, canvas or readback; using auto" on
// standard error when the variable holds a word that ParseBackBufferKeeping does not know.
void ReportUnknownFrameKeeping(const std::string& program);

}  // namespace gfx
