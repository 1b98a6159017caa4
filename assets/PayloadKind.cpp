/*
 * Sorts a container entry by its name: the text after the first dot is lower-cased and compared
 * whole, so "logo.BMP" is an image but "a.b.bmp" carries nothing.
 */
#include "assets/PayloadKind.h"

#include "base/StringList.h"

std::string ExtensionOf(const std::string& name) {
    const size_t dot = name.find('.');
    return LowerCase(dot == std::string::npos ? name : name.substr(dot + 1));
}

PayloadKind PayloadKindOf(const std::string& name) {
    const std::string extension = ExtensionOf(name);
    if (extension == "bmp") {
        return PayloadKind::Image;
    }
    if (extension == "snd") {
        return PayloadKind::Sound;
    }
    if (extension == "off") {
        return PayloadKind::Mesh;
    }
    return PayloadKind::None;
}
