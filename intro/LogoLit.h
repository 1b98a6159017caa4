#pragma once

#include "base/Bitmap.h"

// Whether the logo image is lit at the reveal edge at height y (world units): the pixel under
// the edge, with samples clamped to 512 columns and 256 rows, has a colour vector longer than
// 0.2. A sample that still falls outside a smaller image counts as unlit.
bool LogoLitAt(const Bitmap& logo, float reveal, float y);
