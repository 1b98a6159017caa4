#pragma once

#include <cstddef>
#include <cstdint>

#include "base/Bitmap.h"

// Decodes one JPEG stream into a 24-bit RGB bitmap; greyscale and CMYK pictures are converted
// to RGB. Throws "JPEG error #N" with libjpeg's message code when the stream is not decodable,
// and refuses pictures larger than kMaxJpegPixels before allocating them.
Bitmap DecodeJpeg(const uint8_t* data, size_t size);

// A few bytes of JPEG can announce a picture of 65500 x 65500; this bounds what we allocate.
constexpr int64_t kMaxJpegPixels = int64_t(1) << 25;
