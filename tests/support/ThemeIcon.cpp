/*
 * Decodes PNG files to RGBA through libpng's simplified interface and compares a window's icons
 * with the installed ones. Each square size the window offers is looked up in the theme folder,
 * and every mismatch is added to one text, so a single failure message covers all sizes.
 */
#include "ThemeIcon.h"

#include <png.h>

#include <map>

namespace testing_support {

RgbaPicture ReadRgbaPng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        return {};
    }
    // The format must be set before PNG_IMAGE_SIZE is used, since the buffer size follows from it:
    // four bytes a pixel here.
    image.format = PNG_FORMAT_RGBA;
    RgbaPicture picture{int(image.width), int(image.height),
                        std::vector<uint8_t>(PNG_IMAGE_SIZE(image))};
    if (png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr) == 0) {
        png_image_free(&image);
        return {};
    }
    return picture;
}

std::string IconDifferenceFromTheme(XClient& x, Window window, const std::string& themeDir) {
    const std::map<int, std::vector<uint8_t>> icons = x.Icons(window);
    // Without this check a window with no icon would skip the loop and return the empty string
    // that means a match.
    if (icons.empty()) {
        return "the window has no icon";
    }
    std::string differences;
    for (const auto& [size, rgba] : icons) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        const std::string path = themeDir + "/" + name + "/apps/quindle.png";
        const RgbaPicture installed = ReadRgbaPng(path);
        if (installed.rgba.empty()) {
            differences += "no readable " + path + "; ";
        } else if (installed.width != size || installed.height != size) {
            differences += path + " is not " + name + "; ";
        } else if (installed.rgba != rgba) {
            size_t first = 0;
            while (installed.rgba[first] == rgba[first]) {
                ++first;
            }
            // Four bytes make a pixel: at size 16, byte 200 is pixel 50, reported as (2, 3).
            const size_t pixel = first / 4;
            differences += name + " differs from " + path + " first at (" +
                           std::to_string(pixel % size_t(size)) + ", " +
                           std::to_string(pixel / size_t(size)) + "); ";
        }
    }
    return differences;
}

}  // namespace testing_support
