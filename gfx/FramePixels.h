#pragma once

#include <cstdint>
#include <vector>

// Reads a rectangle of the picture being drawn, as RGB bytes, bottom row first, rows packed
// tightly: from the buffer that drawing goes to, which is the view's canvas when it draws into
// one, and otherwise the back buffer (or the only buffer of a single-buffered view). After a
// Present that is the picture just shown.
std::vector<uint8_t> ReadFramePixels(int x, int y, int width, int height);
