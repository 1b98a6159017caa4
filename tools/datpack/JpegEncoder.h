#pragma once

#include <cstdint>
#include <vector>

#include "base/Bitmap.h"

// Encodes a bitmap as a baseline JPEG stream with full-resolution colour (no chroma
// subsampling, so thin coloured strokes keep their colour). Quality is libjpeg's 1 to 100.
std::vector<uint8_t> EncodeJpeg(const Bitmap& bitmap, int quality = 90);

// The same picture as a one-component greyscale JPEG.
std::vector<uint8_t> EncodeGreyJpeg(const Bitmap& bitmap, int quality = 90);
