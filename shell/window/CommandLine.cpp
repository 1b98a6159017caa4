/*
 * Reads the screen-saver command line. The lower-cased first argument selects the run mode and the
 * lock name; for a preview, the second goes through ParsePreviewHandle to become the window to
 * paint into.
 */
#include "shell/window/CommandLine.h"

#include <cctype>
#include <cstdint>
#include <stdexcept>

#include "base/StringList.h"

std::string LoweredFirstArgument(int argc, const char* const* argv) {
    return argc > 1 && argv[1] != nullptr ? LowerCase(argv[1]) : std::string();
}

std::string SecondArgument(int argc, const char* const* argv) {
    return argc > 2 && argv[2] != nullptr ? std::string(argv[2]) : std::string();
}

const char* InstanceLockName(const std::string& loweredFirst) {
    return loweredFirst.find("/p") != std::string::npos ? "QUINDLE_PREVIEW_MUTEX"
                                                        : "QUINDLE_OTHER_MUTEX";
}

RunMode ModeFor(const std::string& loweredFirst) {
    if (loweredFirst.find("/s") != std::string::npos) {
        return RunMode::Saver;
    }
    if (loweredFirst.find("/p") != std::string::npos) {
        return RunMode::Preview;
    }
    if (loweredFirst.find("/c") != std::string::npos) {
        return RunMode::Settings;
    }
    return RunMode::Quit;
}

long ParsePreviewHandle(const std::string& text) {
    const std::runtime_error invalid("'" + text + "' is not a valid integer value");
    size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ') {
        ++pos;
    }
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
        negative = text[pos] == '-';
        ++pos;
    }
    // Refuses empty text, spaces alone and a lone sign, which would otherwise skip the digit loop
    // and come out as 0.
    if (pos == text.size()) {
        throw invalid;
    }
    int64_t value = 0;
    for (; pos < text.size(); ++pos) {
        if (!std::isdigit(static_cast<unsigned char>(text[pos]))) {
            throw invalid;
        }
        value = value * 10 + (text[pos] - '0');
        // Testing after each digit keeps value far from overflowing int64_t. The limit is one
        // above INT32_MAX because the sign is not applied yet: 2147483648 passes here, then the
        // range check below accepts it as -2147483648 and refuses it without the minus.
        if (value > int64_t(INT32_MAX) + 1) {
            throw invalid;
        }
    }
    value = negative ? -value : value;
    if (value > INT32_MAX || value < INT32_MIN) {
        throw invalid;
    }
    return static_cast<long>(value);
}
