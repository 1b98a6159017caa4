/*
 * Chooses how a view keeps its last frame and reads the environment's wish for it. The wish is
 * parsed into a request, which the decision weighs against the configuration's buffering and swap
 * behaviour.
 */
#include "gfx/FrameKeeping.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

FrameKeeping DecideFrameKeeping(BackBufferKeeping asked, bool doubleBuffered, bool swapCopies,
                                const std::function<bool()>& makeCanvas) {
    if (!doubleBuffered) {
        return FrameKeeping::SingleBuffer;
    }
    if (swapCopies && asked == BackBufferKeeping::Automatic) {
        return FrameKeeping::SwapCopies;
    }
    // A forced canvas gets here even when the swap copies. The request is tested first, so
    // SaveAndRestore never creates a canvas; a failed creation falls through to saving.
    if (asked != BackBufferKeeping::SaveAndRestore && makeCanvas()) {
        return FrameKeeping::Canvas;
    }
    return FrameKeeping::SaveAndRestore;
}

std::optional<BackBufferKeeping> ParseBackBufferKeeping(const std::string& text) {
    if (text.empty() || text == "auto") {
        return BackBufferKeeping::Automatic;
    }
    if (text == "canvas") {
        return BackBufferKeeping::Canvas;
    }
    if (text == "readback") {
        return BackBufferKeeping::SaveAndRestore;
    }
    return std::nullopt;
}

BackBufferKeeping BackBufferKeepingFromEnvironment() {
    const char* value = std::getenv(kFrameKeepingVariable);
    // A std::string must not be built from a null pointer, so an unset variable becomes empty
    // text, which parses as Automatic.
    const std::string text = value != nullptr ? value : "";
    if (const std::optional<BackBufferKeeping> keeping = ParseBackBufferKeeping(text)) {
        return *keeping;
    }
    std::fprintf(stderr, "%s=%s is not one of auto, canvas or readback; using auto\n",
                 kFrameKeepingVariable, text.c_str());
    return BackBufferKeeping::Automatic;
}

}  // namespace platform
