/*
 * Draws the icon by calculation, with no image file. AppIconPixels takes a grid of sample points
 * in each pixel, maps them to a square of side 1, and tests each against the rounded outline and
 * then the quads. Colours are averaged over the samples inside the outline, and their share
 * becomes the alpha. As all shapes are in unit coordinates, AppIcons gets each size from the same
 * drawing.
 */
#include "shell/AppIcon.h"

#include <algorithm>
#include <cmath>

namespace {

struct Point {
    float x;
    float y;
};

struct ColourQuad {
    Point corners[4];  // counter-clockwise in a y-down square of side 1
    float red;
    float green;
    float blue;
};

// Four quads in the effect's palette, tilted against each other.
const ColourQuad kQuads[] = {
    {{{0.18f, 0.30f}, {0.30f, 0.78f}, {0.70f, 0.66f}, {0.58f, 0.20f}}, 1.00f, 0.45f, 0.10f},
    {{{0.35f, 0.15f}, {0.28f, 0.55f}, {0.82f, 0.62f}, {0.78f, 0.25f}}, 0.10f, 0.65f, 1.00f},
    {{{0.25f, 0.55f}, {0.45f, 0.88f}, {0.85f, 0.70f}, {0.62f, 0.40f}}, 0.90f, 0.15f, 0.80f},
    {{{0.42f, 0.32f}, {0.38f, 0.60f}, {0.66f, 0.58f}, {0.64f, 0.34f}}, 0.25f, 0.90f, 0.35f},
};

constexpr float kQuadStrength = 0.42f;
constexpr float kCornerRadius = 0.18f;
constexpr int kSamples = 4;  // per axis and pixel, for smooth edges

// Tests the point against the four edges in turn; one lying exactly on an edge gives 0 and counts
// as inside. This works only for convex quads whose corners keep the same winding.
bool Inside(const ColourQuad& quad, Point p) {
    for (int i = 0; i < 4; ++i) {
        const Point a = quad.corners[i];
        const Point b = quad.corners[(i + 1) % 4];
        // Counter-clockwise on screen with y down: the inside is where the cross product is <= 0.
        if ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) > 0) {
            return false;
        }
    }
    return true;
}

// dx and dy are the distances beyond the inner square that is inset by the radius, and 0 within
// it. At (0.05, 0.05) both are 0.13, and 0.0338 exceeds 0.0324, so the point is cut off; at (0.05,
// 0.5) dy is 0 and it stays.
bool InsideRoundedSquare(Point p) {
    const float dx = std::max({kCornerRadius - p.x, p.x - (1 - kCornerRadius), 0.0f});
    const float dy = std::max({kCornerRadius - p.y, p.y - (1 - kCornerRadius), 0.0f});
    return p.x >= 0 && p.x <= 1 && p.y >= 0 && p.y <= 1 &&
           dx * dx + dy * dy <= kCornerRadius * kCornerRadius;
}

uint8_t Byte(float value) {
    return uint8_t(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

std::vector<uint8_t> AppIconPixels(int size) {
    std::vector<uint8_t> rgba(size_t(size) * size_t(size) * 4, 0);
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            float red = 0;
            float green = 0;
            float blue = 0;
            int covered = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Samples sit at the centres of a 4 by 4 grid, at offsets 0.125, 0.375, 0.625
                    // and 0.875 of a pixel.
                    const Point p{(px + (sx + 0.5f) / kSamples) / float(size),
                                  (py + (sy + 0.5f) / kSamples) / float(size)};
                    if (!InsideRoundedSquare(p)) {
                        continue;
                    }
                    ++covered;
                    // The dark ground, then every quad added on top, as the effect blends.
                    float r = 0.06f;
                    float g = 0.06f;
                    float b = 0.09f;
                    for (const ColourQuad& quad : kQuads) {
                        if (Inside(quad, p)) {
                            r += kQuadStrength * quad.red;
                            g += kQuadStrength * quad.green;
                            b += kQuadStrength * quad.blue;
                        }
                    }
                    // Clipped per sample, before averaging, so an overbright spot cannot lighten
                    // its neighbours: where all four quads overlap, blue reaches 0.09 + 0.42 *
                    // 2.25 = 1.035.
                    red += std::min(r, 1.0f);
                    green += std::min(g, 1.0f);
                    blue += std::min(b, 1.0f);
                }
            }
            uint8_t* pixel = &rgba[(size_t(py) * size_t(size) + size_t(px)) * 4];
            // Avoids dividing by zero; pixels wholly outside keep the transparent black they were
            // filled with.
            if (covered > 0) {
                // Colour of the covered part; coverage goes into alpha.
                pixel[0] = Byte(red / covered);
                pixel[1] = Byte(green / covered);
                pixel[2] = Byte(blue / covered);
                // With 8 of 16 samples covered, alpha is 0.5 and is stored as 128. The colour is
                // not multiplied by it.
                pixel[3] = Byte(float(covered) / (kSamples * kSamples));
            }
        }
    }
    return rgba;
}

std::vector<IconImage> AppIcons() {
    std::vector<IconImage> icons;
    for (int size : kAppIconSizes) {
        icons.push_back({size, AppIconPixels(size)});
    }
    return icons;
}
