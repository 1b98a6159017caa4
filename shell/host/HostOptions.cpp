/*
 * Reads a host's arguments and its window variable into a HostOptions. Each option is stripped of
 * its dashes and matched by name, and an option with a value takes the argument after it. Once all
 * are read, -root together with -window-id is refused, and then the target is chosen: the option's
 * window, the environment's, the root window, or else the default. Bad input ends the parse with
 * std::invalid_argument.
 */
#include "shell/host/HostOptions.h"

#include <cctype>
#include <stdexcept>

namespace {

// "--name" and "-name" are the same option.
std::string OptionName(const std::string& argument) {
    if (argument.size() > 2 && argument[0] == '-' && argument[1] == '-') {
        return argument.substr(2);
    }
    // "-fps" gives "fps" here; "--" gives "-", which is then refused as unknown.
    if (argument.size() > 1 && argument[0] == '-') {
        return argument.substr(1);
    }
    return "";
}

}  // namespace

unsigned long ParseWindowId(const std::string& text) {
    const std::invalid_argument bad("\"" + text + "\" is not a window id");
    std::string digits = text;
    int base = 10;
    // Needs at least one character after the prefix, so the digits are never empty once it is cut
    // off.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits = digits.substr(2);
        base = 16;
    }
    if (digits.empty()) {
        throw bad;
    }
    unsigned long long value = 0;
    for (char c : digits) {
        const unsigned char u = static_cast<unsigned char>(c);
        int digit = 0;
        if (std::isdigit(u)) {
            digit = c - '0';
        } else if (base == 16 && std::isxdigit(u)) {
            // Lower-casing first lets "0xA" and "0xa" both give 10.
            digit = std::tolower(u) - 'a' + 10;
        } else {
            throw bad;
        }
        // value is at most 0xFFFFFFFF before each step, so the 64-bit result has room for one more
        // digit, and the test below stops the loop as soon as the range is left.
        value = value * unsigned(base) + unsigned(digit);
        // X resource ids are 32-bit numbers.
        if (value > 0xFFFFFFFFull) {
            throw bad;
        }
    }
    // 0 stands for "no window" in X and cannot be drawn into.
    if (value == 0) {
        throw bad;
    }
    return static_cast<unsigned long>(value);
}

HostOptions ParseHostArguments(const std::vector<std::string>& arguments,
                               const char* environmentWindow) {
    HostOptions options;
    bool root = false;
    bool windowGiven = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const std::string name = OptionName(argument);
        auto value = [&]() -> const std::string& {
            if (i + 1 >= arguments.size()) {
                throw std::invalid_argument(argument + " needs a value");
            }
            // Advancing i here makes the loop skip the value; the test above keeps the index
            // inside the vector.
            return arguments[++i];
        };
        if (name == "window-id") {
            options.windowId = ParseWindowId(value());
            windowGiven = true;
        } else if (name == "root") {
            root = true;
        } else if (name == "fps") {
            options.showFps = true;
        } else if (name == "display") {
            options.displayName = value();
        } else if (name == "help" || name == "h") {
            // Parsing goes on after this, so an unknown option later in the line still throws.
            options.showHelp = true;
        } else {
            throw std::invalid_argument("unknown option \"" + argument + "\"");
        }
    }
    // Only the two options clash. -root with a window from the environment passes this test, and
    // that window wins below.
    if (root && windowGiven) {
        throw std::invalid_argument("-root and -window-id cannot be used together");
    }
    if (windowGiven) {
        options.target = HostOptions::Target::GivenWindow;
    } else if (environmentWindow != nullptr && *environmentWindow != '\0') {
        // A host that sets the variable also passes -root; its window is the one meant.
        try {
            options.windowId = ParseWindowId(environmentWindow);
        } catch (const std::invalid_argument& error) {
            // The prefix tells a bad variable from a bad -window-id, whose message is otherwise
            // the same.
            throw std::invalid_argument(std::string("XSCREENSAVER_WINDOW: ") + error.what());
        }
        options.target = HostOptions::Target::GivenWindow;
    } else if (root) {
        options.target = HostOptions::Target::Root;
    }
    return options;
}

std::string HostUsage() {
    return "usage: ondrelle-xss [-window-id ID | -root] [-fps] [-display NAME]\n"
           "  -window-id ID  draw into the X window ID (decimal, or hexadecimal with 0x)\n"
           "  -root          draw on the desktop, below every window\n"
           "  -fps           show the frame rate in the top left corner\n"
           "  -display NAME  the X display to use instead of $DISPLAY\n"
           "Without a window the saver opens one of its own. A host's window in the\n"
           "environment variable XSCREENSAVER_WINDOW is drawn into as with -window-id.\n"
           "Options may also be written with two dashes.\n";
}
