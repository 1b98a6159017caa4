/*
 * Turns the command line into RenderOptions and derives from them which frames are kept and under
 * what names. The field `every` selects the mode for KeptFrames and FramePath alike: 0 means a
 * single picture at the --out path, anything else a numbered series. Parsing stops with an
 * exception at the first bad argument, and the checks for required options come after the last
 * one. Frame numbers are bounded here, which the six-digit names rely on.
 */
#include "tools/renderframe/RenderOptions.h"

#include <stdexcept>

// A const at namespace scope is local to its file by default; the extern declaration in the
// included header makes this one visible to others.
const char* const kRenderUsage =
    "usage: quindle-render --intro|--effect --frame N|--frames FIRST:LAST:STEP --out FILE.png\n"
    "                      [--size WxH] [--data DIR]\n"
    "  Draws frame N (from 1 to 100000) off screen. --frames keeps every STEP-th frame from\n"
    "  FIRST up to LAST, frame 12 in FILE-000012.png. The intro's clock steps 1000/60 ms per\n"
    "  frame, so the picture is the same on every run; it reads logo.dat from DIR (default:\n"
    "  current folder). Needs an X display with GLX (tools/with-xvfb); the window must fit on\n"
    "  the screen and in the largest viewport the GL driver allows.\n";

namespace {

// Accepts 1 to `largest`. stoi stops at the first character that doesn't fit, so comparing `used`
// with the length refuses text such as "12x".
int PositiveNumber(const std::string& text, const std::string& what, int largest) {
    size_t used = 0;
    int value = 0;
    try {
        value = std::stoi(text, &used);
    } catch (const std::exception&) {
        // `value` is still 0 here, so the test below refuses the text even when it is empty and
        // `used` equals its length.
        used = 0;
    }
    if (used != text.size() || value <= 0) {
        throw std::runtime_error(what + " must be a positive number, not \"" + text + "\"");
    }
    if (value > largest) {
        throw std::runtime_error(what + " must be at most " + std::to_string(largest) + ", not " +
                                 text);
    }
    return value;
}

}  // namespace

RenderOptions ParseRenderOptions(const std::vector<std::string>& arguments) {
    RenderOptions options;
    bool showGiven = false;
    for (size_t n = 0; n < arguments.size(); ++n) {
        const std::string& option = arguments[n];
        // Moves `n` on to the value, so the loop doesn't take it for an option. `option` stays
        // bound to the earlier element, which keeps the error message right.
        auto value = [&]() -> const std::string& {
            if (n + 1 >= arguments.size()) {
                throw std::runtime_error(option + " needs a value");
            }
            return arguments[++n];
        };
        if (option == "--intro" || option == "--effect") {
            options.show =
                option == "--intro" ? RenderOptions::Show::Intro : RenderOptions::Show::Effect;
            showGiven = true;
        } else if (option == "--frame") {
            options.frame = PositiveNumber(value(), "--frame", kMaxRenderFrame);
            // Undoes an earlier --frames, so the last of the two options given wins.
            options.every = 0;
        } else if (option == "--frames") {
            const std::string& range = value();
            const size_t first = range.find(':');
            // If the first colon is missing, `second` is npos too, and one test covers both. In
            // "1:300:4" the colons are at 1 and 5, which leaves "1", "300" and "4".
            const size_t second = first == std::string::npos ? first : range.find(':', first + 1);
            if (second == std::string::npos) {
                throw std::runtime_error("--frames must look like 1:300:4, not \"" + range + "\"");
            }
            options.firstFrame =
                PositiveNumber(range.substr(0, first), "--frames' first frame", kMaxRenderFrame);
            const int last = PositiveNumber(range.substr(first + 1, second - first - 1),
                                            "--frames' last frame", kMaxRenderFrame);
            // A third colon would stay in this last part, and PositiveNumber refuses it.
            options.every =
                PositiveNumber(range.substr(second + 1), "--frames' step", kMaxRenderFrame);
            // With this ruled out, the remainder below can't be negative. For 1:300:4 it is 299 %
            // 4 = 3, so drawing ends at frame 297.
            if (last < options.firstFrame) {
                throw std::runtime_error("--frames' last frame comes before its first: " + range);
            }
            // Drawing stops at the last frame kept.
            options.frame = last - (last - options.firstFrame) % options.every;
        } else if (option == "--size") {
            const std::string& size = value();
            // Only the first x splits the text: "640x480x2" leaves "480x2" as the height, which is
            // refused.
            const size_t x = size.find('x');
            if (x == std::string::npos) {
                throw std::runtime_error("--size must look like 640x480, not \"" + size + "\"");
            }
            options.width = PositiveNumber(size.substr(0, x), "the width", kMaxWindowSide);
            options.height = PositiveNumber(size.substr(x + 1), "the height", kMaxWindowSide);
        } else if (option == "--out") {
            options.outPath = value();
        } else if (option == "--data") {
            options.dataFolder = value();
        } else {
            throw std::runtime_error("unknown option \"" + option + "\"");
        }
    }
    // RenderOptions starts out with Show::Effect, so only this flag tells whether the user chose.
    if (!showGiven) {
        throw std::runtime_error("say --intro or --effect");
    }
    if (options.outPath.empty()) {
        throw std::runtime_error("say where the picture goes with --out");
    }
    return options;
}

std::vector<int> KeptFrames(const RenderOptions& options) {
    // Also keeps a step of 0 out of the loop below, which would never end.
    if (options.every == 0) {
        return {options.frame};
    }
    std::vector<int> frames;
    for (int frame = options.firstFrame; frame <= options.frame; frame += options.every) {
        frames.push_back(frame);
    }
    return frames;
}

std::string FramePath(const RenderOptions& options, int frame) {
    if (options.every == 0) {
        return options.outPath;
    }
    std::string number = std::to_string(frame);
    // Relies on at most six digits, as the unsigned subtraction would wrap beyond that. 12 gets
    // four zeros, 100000 none.
    number.insert(0, 6 - number.size(), '0');
    const size_t slash = options.outPath.rfind('/');
    const size_t dot = options.outPath.rfind('.');
    // The number goes before the extension, or at the end if there is none. A dot in a folder name
    // ("a.b/pic") or at the start of the file name ("a/.png") begins no extension. Without a
    // slash, npos + 1 wraps to 0, so ".png" alone is treated the same way.
    const size_t at =
        dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == slash + 1
            ? options.outPath.size()
            : dot;
    return options.outPath.substr(0, at) + "-" + number + options.outPath.substr(at);
}
