#pragma once

#include <cstddef>
#include <cstdint>

#include "base/Bitmap.h"

// What a decode makes of damage that libjpeg recovers from, such as a stream cut off inside its
// scan data: the saver shows what there is of the picture, the packer refuses the file.
enum class JpegDamage { Tolerated, Refused };

// Decodes one JPEG stream into a 24-bit RGB bitmap; greyscale and CMYK pictures are converted
// to RGB. Throws "JPEG error #N" with libjpeg's message code when the stream is not decodable,
// and, when `damage` is Refused, "JPEG warning #N" for damage libjpeg would get over; libjpeg's
// own words are the error's cause. Refuses pictures larger than kMaxJpegPixels before
// allocating them.
Bitmap DecodeJpeg(const uint8_t* data, size_t size, JpegDamage damage = JpegDamage::Tolerated);

// A few bytes of JPEG can announce a picture of 65500 x 65500; this bounds what we allocate.
constexpr int64_t kMaxJpegPixels = int64_t(1) << 25;
