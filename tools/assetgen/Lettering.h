#pragma once

#include <string>

#include "tools/assetgen/StrokePath.h"

// Our word mark's letters as pen strokes, in units of the capital height, y up from the
// baseline; drawn with a pen of radius kLetterPenRadius (same units) they look bold.
constexpr float kLetterPenRadius = 0.09f;

struct LaidText {
    StrokePath strokes;
    float width = 0.0f;  // from the leftmost to the rightmost centre line
};

// Lays out text with the given gap between the centre lines of neighbouring letters. Only
// the letters of "Quindle" exist; any other throws.
LaidText LayOutText(const std::string& text, float gap);
