#pragma once

#include "base/Bitmap.h"

constexpr int kScreenshotSize = 1024;
constexpr int kScreenshotDesktopHeight = 768;

// The picture a module that wants a screenshot receives: 1024 x 1024 pixels, the desktop
// stretched over the upper 1024 x 768 of them whatever the screen's size, the lower 256 rows
// black.
Bitmap ScreenshotFromDesktop(const Bitmap& desktop);
