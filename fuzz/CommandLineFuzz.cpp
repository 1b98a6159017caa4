// The screen-saver command line: any arguments choose one lock and one mode by the substring
// rules, and the preview handle is a 32-bit integer or the conversion message.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "shell/window/CommandLine.h"

namespace {

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// An independent reading of the accepted form: blanks, an optional sign, decimal digits, and
// a value within 32 bits.
bool IsInt32Text(const std::string& text, long& value) {
    size_t digits = text.find_first_not_of(' ');
    if (digits == std::string::npos) {
        return false;
    }
    if (text[digits] == '-' || text[digits] == '+') {
        ++digits;
    }
    if (digits == text.size() ||
        text.find_first_not_of("0123456789", digits) != std::string::npos) {
        return false;
    }
    errno = 0;
    const long long parsed = std::strtoll(text.c_str(), nullptr, 10);
    if (errno == ERANGE || parsed < INT32_MIN || parsed > INT32_MAX) {
        return false;
    }
    value = long(parsed);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Arguments are zero-terminated strings, so zero bytes separate them; argv[0] is the program.
    std::vector<std::string> arguments{"ondrelle"};
    arguments.emplace_back();
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\0') {
            arguments.emplace_back();
        } else {
            arguments.back() += char(data[i]);
        }
    }
    if (size == 0) {
        arguments.pop_back();  // no argument at all
    }
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(argument.c_str());
    }
    argv.push_back(nullptr);
    const int argc = int(arguments.size());

    const std::string first = LoweredFirstArgument(argc, argv.data());
    Check(first.size() == (argc > 1 ? arguments[1].size() : 0), "lower-casing keeps the length");
    Check(first.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string::npos,
          "the first argument is lower-cased");

    const std::string lock = InstanceLockName(first);
    Check((lock == "QUINDLE_PREVIEW_MUTEX") == Contains(first, "/p"), "previews lock apart");
    Check(lock == "QUINDLE_PREVIEW_MUTEX" || lock == "QUINDLE_OTHER_MUTEX", "one of two locks");

    const RunMode mode = ModeFor(first);
    const RunMode expected = Contains(first, "/s")   ? RunMode::Saver
                             : Contains(first, "/p") ? RunMode::Preview
                             : Contains(first, "/c") ? RunMode::Settings
                                                     : RunMode::Quit;
    Check(mode == expected, "/s, then /p, then /c decides the mode");

    const std::string second = SecondArgument(argc, argv.data());
    long reference = 0;
    const bool valid = IsInt32Text(second, reference);
    try {
        const long handle = ParsePreviewHandle(second);
        Check(handle >= INT32_MIN && handle <= INT32_MAX, "a handle fits 32 bits");
        Check(valid && handle == reference, "only a decimal 32-bit integer is a handle");
    } catch (const std::runtime_error& error) {
        Check(error.what() == "'" + second + "' is not a valid integer value",
              "the conversion message names the argument");
        Check(!valid, "every decimal 32-bit integer is a handle");
    }
    return 0;
}
