#pragma once

#include <optional>

#include "base/Bitmap.h"

namespace x11 {

// The picture on the whole screen right now, as the root window shows it. Nothing when the
// screen cannot be read (not a TrueColor screen, or the server refuses).
std::optional<Bitmap> CaptureScreen();

}  // namespace x11
