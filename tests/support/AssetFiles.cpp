/*
 * Supplies test input: a picture painted in code from pure colours, and the raw bytes of a file on
 * disk.
 */
#include "tests/support/AssetFiles.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

Bitmap BlockPicture(int width, int height) {
    Bitmap bitmap(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = bitmap.Pixel(x, y);
            // The green row needs a height above 8: at 16, rows 8 to 15 are green, while at 8 the
            // picture stays red and blue only.
            if (height > 8 && y >= height - 8) {
                p[1] = 255;
            } else if (x < width / 2) {
                p[0] = 255;
            } else {
                p[2] = 255;
            }
        }
    }
    return bitmap;
}

std::vector<uint8_t> FileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // Throwing keeps a file that cannot be opened distinct from an empty one, which gives an empty
    // vector.
    if (!file) {
        throw std::runtime_error("Cannot open " + path);
    }
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)),
                                std::istreambuf_iterator<char>());
}
