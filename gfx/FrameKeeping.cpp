/*
 * Picks how a context keeps its last frame and reads the environment variable that can force the
 * choice. Parsing gives no value for an unknown word; one caller turns that into Automatic, the
 * other into a message.
 */
#include "gfx/FrameKeeping.h"

#include <cstdio>
#include <cstdlib>

namespace gfx {

FrameKeeping DecideFrameKeeping(BackBufferKeeping asked, bool doubleBuffered, bool swapCopies,
                                const std::function<bool()>& makeCanvas) {
    if (!doubleBuffered) {
        return FrameKeeping::SingleBuffer;
    }
    if (swapCopies && asked == BackBufferKeeping::Automatic) {
        return FrameKeeping::SwapCopies;
    }
    // Reached by Canvas, even where the swap copies, and by Automatic where it does not. The test
    // on the left keeps makeCanvas from running for SaveAndRestore; if it returns false, the last
    // return applies.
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

namespace {

std::string FrameKeepingValue() {
    const char* value = std::getenv(kFrameKeepingVariable);
    // An unset variable becomes empty text, which parses as Automatic.
    return value != nullptr ? value : "";
}

}  // namespace

BackBufferKeeping BackBufferKeepingFromEnvironment() {
    return ParseBackBufferKeeping(FrameKeepingValue()).value_or(BackBufferKeeping::Automatic);
}

void ReportUnknownFrameKeeping(const std::string& program) {
    const std::string text = FrameKeepingValue();
    if (!ParseBackBufferKeeping(text)) {
        std::fprintf(stderr, "%s: %s=%s is not one of auto, canvas or readback; using auto\n",
                     program.c_str(), kFrameKeepingVariable, text.c_str());
    }
}

}  // namespace gfx
