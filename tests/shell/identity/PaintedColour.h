#pragma once

// The colour the test renderer's module fills its frames with.
constexpr int kPaintedRed = 0x33;
constexpr int kPaintedGreen = 0x66;
constexpr int kPaintedBlue = 0x99;
