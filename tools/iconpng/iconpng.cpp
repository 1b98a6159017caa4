// Writes the programs' icon in one size as a PNG file with transparency, for the desktop's
// icon theme.
//   quindle-iconpng SIZE FILE

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "shell/AppIcon.h"

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// `rgba` holds size * size * 4 bytes without row padding, top row first, since the rows go out in
// index order.
bool WriteRgbaPng(const std::string& path, int size, const std::vector<uint8_t>& rgba) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // No error handler was given, so libpng prints its own message and jumps back to this setjmp,
    // which then returns nonzero. A failed create ends in the same cleanup.
    if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, png_uint_32(size), png_uint_32(size), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int row = 0; row < size; ++row) {
        // At size 48, row 2 starts at byte 2 * 48 * 4 = 384.
        png_write_row(png, &rgba[size_t(row) * size_t(size) * 4]);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Flushing here brings out a failed write of buffered bytes; FileCloser drops the result of
    // fclose.
    return std::fflush(file.get()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    // atoi gives 0 for text that is no number, so that ends in the usage message just like a wrong
    // argument count.
    const int size = argc == 3 ? std::atoi(argv[1]) : 0;
    if (size < 1 || size > 1024) {
        std::fprintf(stderr, "usage: quindle-iconpng SIZE FILE\n");
        return 2;
    }
    if (!WriteRgbaPng(argv[2], size, AppIconPixels(size))) {
        std::fprintf(stderr, "quindle-iconpng: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
