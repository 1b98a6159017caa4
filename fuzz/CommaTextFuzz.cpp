// Comma text as the settings store hands it over: any text reads into lines, and lines read
// back from their written form unchanged, but for the one documented loss.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "base/CommaText.h"

namespace {

// Lines of several where the last is empty come back without that last line: the written text
// ends in a comma, which adds no line. Every other list comes back whole.
void CheckRoundTrip(const StringList& lines) {
    StringList expected = lines;
    if (expected.size() > 1 && expected.back().empty()) {
        expected.pop_back();
    }
    Check(FromCommaText(ToCommaText(lines)) == expected, "written lines read back");
}

// The input taken as the lines themselves, one per text line; a zero byte cannot be part of a
// line, since the stored text ends at the first one.
StringList SplitLines(const std::string& text) {
    StringList lines(1);
    for (char c : text) {
        if (c == '\n') {
            lines.emplace_back();
        } else if (c != '\0') {
            lines.back() += c;
        }
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const StringList read = FromCommaText(text);
    for (const std::string& line : read) {
        Check(line.find('\0') == std::string::npos, "the text ends at its first zero byte");
    }
    CheckRoundTrip(read);
    CheckRoundTrip(SplitLines(text));
    return 0;
}
