/*
 * Hashes lattice points to repeatable values and blends the four corners around a position into
 * smooth noise. The corner indices are wrapped, so the right and bottom edges meet the left and
 * top ones. TiledCloud adds layers of this noise, each with its own seed.
 */
#include "tools/assetgen/ValueNoise.h"

#include <cmath>

namespace {

float LatticeValue(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 0x8da6b343u ^ uint32_t(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // The upper 24 bits fit a float exactly, so the result stays below 1.
    return float(h >> 8) / float(1u << 24);
}

float Smooth(float t) {
    return t * t * (3.0f - 2.0f * t);
}

int Wrap(int i, int period) {
    // A C++ remainder keeps the dividend's sign: with period 4, -1 gives -1, then 3.
    return ((i % period) + period) % period;
}

}  // namespace

float TiledValueNoise(float x, float y, int period, uint32_t seed) {
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const int x0 = Wrap(int(fx), period);
    const int y0 = Wrap(int(fy), period);
    const int x1 = Wrap(x0 + 1, period);
    const int y1 = Wrap(y0 + 1, period);
    const float tx = Smooth(x - fx);
    const float ty = Smooth(y - fy);
    const float top = LatticeValue(x0, y0, seed) * (1 - tx) + LatticeValue(x1, y0, seed) * tx;
    const float bottom = LatticeValue(x0, y1, seed) * (1 - tx) + LatticeValue(x1, y1, seed) * tx;
    return top * (1 - ty) + bottom * ty;
}

float TiledCloud(float u, float v, int firstPeriod, int octaves, uint32_t seed) {
    float sum = 0.0f;
    float weights = 0.0f;
    float weight = 1.0f;
    int period = firstPeriod;
    for (int octave = 0; octave < octaves; ++octave) {
        sum += weight * TiledValueNoise(u * float(period), v * float(period), period,
                                        seed + uint32_t(octave));
        weights += weight;
        weight *= 0.5f;
        // Periods stay whole, so each octave still tiles: 4, 8, 16 with weights 1, 0.5, 0.25.
        period *= 2;
    }
    return sum / weights;
}
