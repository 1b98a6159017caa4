/*
 * Turns the command line and environment of a hosted run into a HostOptions, and builds the
 * matching usage text. ParseHostArguments walks the arguments once, reduces each option to a bare
 * name with OptionName and hands number values to ParseWindowId or ParseFrameDelay. The drawing
 * target is settled only after the walk, so -root may stand before or after -window-id. Bad input
 * ends the parse with std::invalid_argument.
 */
#include "shell/HostOptions.h"

#include <cctype>
#include <cstdint>
#include <stdexcept>

#include "shell/ProgramInfo.h"

std::string OptionName(const std::string& argument) {
    if (argument.size() > 2 && argument[0] == '-' && argument[1] == '-') {
        return argument.substr(2);
    }
    // A bare "--" also lands here and gives "-", which matches no option; a lone "-" gives an
    // empty name.
    if (argument.size() > 1 && argument[0] == '-') {
        return argument.substr(1);
    }
    return "";
}

unsigned long ParseWindowId(const std::string& text) {
    const std::invalid_argument bad("\"" + text + "\" is not a window id");
    std::string digits = text;
    int base = 10;
    // The prefix counts only with something after it: "0x" alone stays decimal and fails at the x.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits = digits.substr(2);
        base = 16;
    }
    if (digits.empty()) {
        throw bad;
    }
    unsigned long long value = 0;
    for (char c : digits) {
        // The character tests take unsigned char values; a negative char would be undefined
        // behaviour.
        const unsigned char u = static_cast<unsigned char>(c);
        int digit = 0;
        if (std::isdigit(u)) {
            digit = c - '0';
        } else if (base == 16 && std::isxdigit(u)) {
            // Letters count on from 10: "0x1F" gives 1, then 1 * 16 + 15 = 31.
            digit = std::tolower(u) - 'a' + 10;
        } else {
            throw bad;
        }
        // The range test after each digit keeps value within 32 bits before the next step, so this
        // 64-bit product cannot overflow however long the text is.
        value = value * unsigned(base) + unsigned(digit);
        // X resource ids are 32-bit numbers.
        if (value > 0xFFFFFFFFull) {
            throw bad;
        }
    }
    // X uses 0 for "no window", so "0" and "0x0" are refused.
    if (value == 0) {
        throw bad;
    }
    return static_cast<unsigned long>(value);
}

uint64_t ParseFrameDelay(const std::string& text) {
    // Ten seconds: a longer pause between frames would be a still picture, not a pace.
    constexpr uint64_t kLongest = 10000000;
    const std::invalid_argument bad("\"" + text + "\" is not a delay in microseconds (0 to " +
                                    std::to_string(kLongest) + ")");
    // The limit itself has eight digits. Stopping longer texts here keeps the sum below from
    // overflowing, and also refuses a small number padded with zeros to nine digits.
    if (text.empty() || text.size() > 8) {
        throw bad;
    }
    uint64_t value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            throw bad;
        }
        value = value * 10 + uint64_t(c - '0');
    }
    // Eight digits still reach 99999999, so the limit needs its own test.
    if (value > kLongest) {
        throw bad;
    }
    return value;
}

HostOptions ParseHostArguments(const std::vector<std::string>& arguments,
                               const char* environmentWindow) {
    HostOptions options;
    bool root = false;
    bool windowGiven = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const std::string name = OptionName(argument);
        // Moves i on to the next argument, so the loop does not read the value as an option. It is
        // taken whatever it looks like: "-display -fps" names a display "-fps".
        auto value = [&]() -> const std::string& {
            if (i + 1 >= arguments.size()) {
                throw std::invalid_argument(argument + " needs a value");
            }
            return arguments[++i];
        };
        if (name == "window-id") {
            options.windowId = ParseWindowId(value());
            windowGiven = true;
        } else if (name == "root") {
            root = true;
        } else if (name == "window") {
            root = false;
        } else if (name == "delay") {
            options.frameDelayMicroseconds = ParseFrameDelay(value());
        } else if (name == "fps") {
            options.showFps = true;
        } else if (name == "no-fps") {
            options.showFps = false;
        } else if (name == "display") {
            options.displayName = value();
        } else if (name == "visual") {
            // The GL view picks its own visual, and a host's choice would only narrow it.
            value();
        } else if (name == "install" || name == "noinstall" || name == "mono") {
            // Colour maps and monochrome screens are for X visuals that GL does not draw on.
        } else if (name == "help" || name == "h") {
            // Only noted here: the arguments after it are still parsed and can still throw.
            options.showHelp = true;
        } else if (name == "version") {
            options.showVersion = true;
        } else {
            throw std::invalid_argument("unknown option \"" + argument + "\"");
        }
    }
    // A host that starts a preview passes "-root" along with its own window: the window wins.
    if (windowGiven) {
        options.target = HostOptions::Target::GivenWindow;
    } else if (environmentWindow != nullptr && *environmentWindow != '\0') {
        // Reached only without -window-id, so a malformed variable does not matter when that
        // option is given.
        try {
            options.windowId = ParseWindowId(environmentWindow);
        } catch (const std::invalid_argument& error) {
            // Names the variable, because the id quoted in the message is not on the command line.
            throw std::invalid_argument(std::string("XSCREENSAVER_WINDOW: ") + error.what());
        }
        options.target = HostOptions::Target::GivenWindow;
    } else if (root) {
        options.target = HostOptions::Target::Root;
    }
    return options;
}

std::string HostUsage(const std::string& moduleName) {
    // The default delay in this text is written out by hand and must change together with
    // kDefaultFrameDelayMicroseconds.
    const std::string usage = "usage: " + HostProgramName(moduleName) + " [options]\n";
    return usage +
           "  -window-id ID   draw into the X window ID (decimal, or hexadecimal with 0x)\n"
           "  -root           draw on the desktop, below every window\n"
           "  -window         draw in a window of its own (the default)\n"
           "  -delay USECS    microseconds from one frame to the next (default 16667, about\n"
           "                  60 frames a second; 0 draws as fast as it can)\n"
           "  -fps, -no-fps   show or hide the frame rate in the top left corner\n"
           "  -display NAME   the X display to use instead of $DISPLAY\n"
           "  -help, -version this text, or the version, and end\n"
           "  -install, -noinstall, -mono, -visual NAME\n"
           "                  accepted for hosts that pass them to every GL module, and ignored:\n"
           "                  the OpenGL view chooses its own visual and colours\n"
           "A window in the environment variable XSCREENSAVER_WINDOW is drawn into as with\n"
           "-window-id, also when -root is given. Options may also be written with two dashes.\n"
           "Nothing is drawn while the window is unmapped or fully covered.\n";
}
