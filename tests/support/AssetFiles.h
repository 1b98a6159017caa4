#pragma once

#include <string>
#include <vector>

#include "base/Bitmap.h"

// A picture of flat blocks of 8 x 8 pixels (so JPEG keeps their colours closely): the left half
// red, the right half blue, the bottom block row, if any, green.
Bitmap BlockPicture(int width, int height);

std::vector<uint8_t> FileBytes(const std::string& path);
