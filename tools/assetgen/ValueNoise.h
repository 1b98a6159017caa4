#pragma once

#include <cstdint>

// Smoothly interpolated random values on a lattice of `period` x `period` cells that wraps
// around, so a picture filled with it tiles seamlessly. x and y are in cells; the result lies
// in [0, 1]. Fixed seeds give fixed pictures: no hidden state, no clock.
float TiledValueNoise(float x, float y, int period, uint32_t seed);

// Octaves of TiledValueNoise with doubling periods and halving weights, normalised to [0, 1].
// u and v run over [0, 1) across the tile.
float TiledCloud(float u, float v, int firstPeriod, int octaves, uint32_t seed);
