#pragma once

#include "base/Bitmap.h"

// Pictures drawn by the asset generator at build time and compiled into the program
// (library quindle_assets_pictures).

// The 140 x 70 logo that the preview mode paints into the system's preview window.
const Bitmap& PreviewLogoPicture();
