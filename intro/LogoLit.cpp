/*
 * Samples the logo under the reveal edge: the edge position and height become a column and a row,
 * and the length of that pixel's colour decides.
 */
#include "intro/LogoLit.h"

#include "math/Vector3.h"

namespace {

// Truncates toward zero, then clamps to [0, last]; clamping first keeps the conversion defined.
int ClampedIndex(double position, int last) {
    if (position < 0.0) {
        return 0;
    }
    if (position > last) {
        return last;
    }
    return static_cast<int>(position);
}

}  // namespace

bool LogoLitAt(const Bitmap& logo, float reveal, float y) {
    const int halfWidth = logo.width / 2;
    const int halfHeight = logo.height / 2;
    // With a width of 512, reveal -0.5 gives column 0, 0 gives 256, and 0.5 gives 512, which is
    // clamped to 511.
    const int x = ClampedIndex(halfWidth * 2.0 * reveal + halfWidth, 511);
    const int v = ClampedIndex(halfHeight - halfHeight * 5.0 * y, 255);
    if (x >= logo.width || v >= logo.height) {
        return false;
    }
    const uint8_t* pixel = logo.Pixel(x, v);
    const Vector3 colour(pixel[0] / 255.0f, pixel[1] / 255.0f, pixel[2] / 255.0f);
    return Length(colour) > 0.2;
}
