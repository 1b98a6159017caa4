#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes 8-bit RGB pixels as a PNG file. `rgb` holds `height` rows of `width` pixels, the bottom
// row first, as glReadPixels returns them. The file is replaced as a whole, and refused when it
// is there and is not a regular file. Throws with the path and the reason in the message.
void WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb);
