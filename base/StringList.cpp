/*
 * Compares and lower-cases strings one byte at a time with the C library's tolower, so the result
 * follows the current C locale.
 */
#include "base/StringList.h"

#include <cctype>

std::string LowerCase(std::string text) {
    for (char& c : text) {
        // tolower is defined only for unsigned char values and EOF, hence the cast first.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

bool EqualsNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

int IndexOfNoCase(const StringList& list, const std::string& name) {
    for (size_t i = 0; i < list.size(); ++i) {
        // With duplicate names the lowest index wins.
        if (EqualsNoCase(list[i], name)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}
