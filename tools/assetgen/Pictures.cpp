#include "tools/assetgen/Pictures.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/assetgen/Lettering.h"
#include "tools/assetgen/StrokePath.h"
#include "tools/assetgen/ValueNoise.h"

namespace {

struct Colour {
    float r, g, b;
};

Colour Mix(Colour a, Colour b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

uint8_t ToByte(float value) {
    return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

void Put(Bitmap& bitmap, int x, int y, Colour c) {
    uint8_t* pixel = bitmap.Pixel(x, y);
    pixel[0] = ToByte(c.r);
    pixel[1] = ToByte(c.g);
    pixel[2] = ToByte(c.b);
}

// The word mark's colours from its left end (0) to its right end (1).
Colour Palette(float t) {
    static const Colour stops[] = {
        {0.31f, 0.82f, 1.00f},  // cyan
        {0.55f, 0.55f, 1.00f},  // periwinkle
        {1.00f, 0.47f, 0.82f},  // pink
        {1.00f, 0.78f, 0.31f},  // amber
    };
    constexpr int last = int(sizeof stops / sizeof stops[0]) - 1;
    const float scaled = std::clamp(t, 0.0f, 1.0f) * float(last);
    const int i = std::min(int(scaled), last - 1);
    return Mix(stops[i], stops[i + 1], scaled - float(i));
}

struct LetteringStyle {
    std::string text;
    float capHeight;  // in pixel heights
    float penRadius;  // in units of the capital height
    float centreY;    // the text's height (from the baseline, in capital heights) put at the
                      // picture's middle
    float coreWhite;  // how far the middle of a stroke turns to white
    float glow;       // brightness of the halo next to a stroke
    float glowReach;  // how fast the halo fades, in pixel heights
};

// Bright letters with white-hot cores and a faint coloured halo, centred on a black picture
// whose pixels are pixelAspect times as wide as they are tall.
Bitmap DrawLettering(int width, int height, float pixelAspect, const LetteringStyle& style) {
    const float gap = 2.0f * style.penRadius + 0.14f;
    const LaidText laid = LayOutText(style.text, gap);
    const float originX = (float(width) * pixelAspect - laid.width * style.capHeight) / 2.0f;
    const float baselineY = float(height) / 2.0f + style.centreY * style.capHeight;
    const StrokePath placed = laid.strokes.Placed(style.capHeight, originX, baselineY);
    const float pen = style.penRadius * style.capHeight;
    const float limit = pen + 8.0f * style.glowReach;
    const std::vector<float> distance = DistanceField(placed, width, height, pixelAspect, limit);

    const float left = originX - pen;
    const float span = laid.width * style.capHeight + 2.0f * pen;
    Bitmap bitmap(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float d = distance[size_t(y) * size_t(width) + size_t(x)];
            const Colour hue = Palette(((float(x) + 0.5f) * pixelAspect - left) / span);
            // Antialiased pen edge: full inside, fading over the pixel that the edge crosses.
            const float cover = std::clamp(pen + 0.5f - d, 0.0f, 1.0f);
            const float core = std::pow(std::clamp(1.0f - d / pen, 0.0f, 1.0f), 1.5f);
            const Colour fill = Mix(hue, {1.0f, 1.0f, 1.0f}, core * style.coreWhite);
            const float halo = style.glow * std::exp(-std::max(d - pen, 0.0f) / style.glowReach);
            Put(bitmap, x, y,
                {cover * fill.r + (1 - cover) * halo * hue.r,
                 cover * fill.g + (1 - cover) * halo * hue.g,
                 cover * fill.b + (1 - cover) * halo * hue.b});
        }
    }
    return bitmap;
}

}  // namespace

Bitmap DrawLogoPicture() {
    // The halo stays well below the intro's birth threshold (a colour of length 0.2).
    return DrawLettering(512, 256, 1.25f,
                         {"Quindle", 104.0f, kLetterPenRadius, 0.5f, 0.8f, 0.1f, 6.0f});
}

Bitmap DrawPreviewPicture() {
    return DrawLettering(140, 70, 1.0f,
                         {"Quindle", 24.0f, kLetterPenRadius, 0.5f, 0.7f, 0.15f, 2.0f});
}

Bitmap DrawSmokePicture() {
    constexpr int size = 128;
    Bitmap bitmap(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float cloud =
                TiledCloud((float(x) + 0.5f) / size, (float(y) + 0.5f) / size, 4, 5, 0x5e0c3u);
            // Stretch the cloud's middle range to full contrast and soften the ends.
            float t = std::clamp((cloud - 0.2f) / 0.6f, 0.0f, 1.0f);
            t = t * t * (3.0f - 2.0f * t);
            const float grey = 0.12f + 0.63f * t;
            Put(bitmap, x, y, {grey, grey, grey});
        }
    }
    return bitmap;
}

Bitmap DrawShinePicture() {
    constexpr int size = 128;
    const Colour cool = {0.55f, 0.72f, 1.0f};
    const Colour warm = {1.0f, 0.86f, 0.66f};
    Bitmap bitmap(size, size);
    for (int y = 0; y < size; ++y) {
        // Distance from the middle row, in units of the picture's height.
        const float fromMiddle = ((float(y) + 0.5f) / size - 0.5f) / 0.2f;
        const float glow = std::exp(-fromMiddle * fromMiddle);
        for (int x = 0; x < size; ++x) {
            const Colour tint = Mix(cool, warm, (float(x) + 0.5f) / size);
            const float white = 0.35f * std::pow(glow, 6.0f);
            const float body = 0.85f * glow;
            Put(bitmap, x, y,
                {tint.r * body + white, tint.g * body + white, tint.b * body + white});
        }
    }
    return bitmap;
}
