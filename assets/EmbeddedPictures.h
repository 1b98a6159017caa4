#pragma once

#include "base/Bitmap.h"

// Pictures drawn by the asset generator at build time and compiled into the program
// (library quindle_pictures).

// The 140 x 70 logo that the preview mode paints into the system's preview window.
const Bitmap& PreviewLogoPicture();

// The window icon, 32 x 32 or 16 x 16 pixels; sizes up to 16 give the small one, larger sizes
// the large one.
const Bitmap& WindowIconPicture(int size);
