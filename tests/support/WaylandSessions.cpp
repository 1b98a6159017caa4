#include "tests/support/WaylandSessions.h"

#include <X11/Xlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "tests/support/Process.h"

namespace wayland_test {

namespace {

// KWin offers its screenshot and fake-input interfaces to clients of its own user only; as root
// the tests run those tools as that user.
std::string AsKwinUser(const std::string& command) {
    const char* user = std::getenv("QUINDLE_KWIN_USER");
    if (geteuid() != 0 || user == nullptr || std::string(user) == "root") {
        return command;
    }
    return std::string("setpriv --reuid=") + user + " --regid=" + user + " --clear-groups -- " +
           command;
}

// The values of the lines "KEY: value" of a text, in order.
std::vector<std::string> Values(const std::string& text, const std::string& key) {
    std::vector<std::string> values;
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at)) {
        at += key.size();
        values.push_back(text.substr(at, text.find_first_of("\"\n", at) - at));
    }
    return values;
}

}  // namespace

bool UnderKwin() {
    return std::getenv("QUINDLE_KWIN_USER") != nullptr;
}

std::vector<std::string> OutputNames() {
    if (UnderKwin()) {
        const std::string report = testing_support::ReadCommand(
            AsKwinUser("dbus-send --session --print-reply=literal --dest=org.kde.KWin /KWin "
                       "org.kde.KWin.supportInformation"));
        // The section names as many screens as it counts; other sections have names too.
        const std::string count = "\nNumber of Screens: ";
        const size_t screens = report.find(count);
        if (screens == std::string::npos) {
            return {};
        }
        std::vector<std::string> names = Values(report.substr(screens), "\nName: ");
        names.resize(std::min(names.size(), size_t(std::atoi(&report[screens + count.size()]))));
        return names;
    }
    // A compositor without sway's messages (wayfire): its wrapper names the outputs it made.
    const char* listed = std::getenv("QUINDLE_TEST_OUTPUTS");
    if (std::getenv("SWAYSOCK") == nullptr && listed != nullptr) {
        std::vector<std::string> names;
        std::istringstream words(listed);
        for (std::string name; words >> name;) {
            names.push_back(name);
        }
        return names;
    }
    return Values(testing_support::ReadCommand("swaymsg -r -t get_outputs"), "\"name\": \"");
}

int RunCommand(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int TypeKey() {
    return RunCommand(UnderKwin() ? AsKwinUser(QUINDLE_KWIN_KEY " -s 500") : "wtype -s 500 a");
}

Picture Grab(const std::string& output) {
    const std::string ppm = testing_support::ReadCommand(
        // KWin's reason for a picture it refuses is worth reading where a case fails.
        UnderKwin() ? AsKwinUser(QUINDLE_SOURCE_DIR "/tools/kwin-shot '" + output + "'")
                    : "grim -t ppm -o '" + output + "' - 2>/dev/null");
    Picture picture;
    int maximum = 0;
    int consumed = 0;
    if (std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &picture.width, &picture.height, &maximum,
                    &consumed) != 3 ||
        maximum != 255) {
        return {};
    }
    const size_t size = size_t(picture.width) * size_t(picture.height) * 3;
    // One whitespace character ends the header.
    if (ppm.size() < size_t(consumed) + 1 + size) {
        return {};
    }
    picture.rgb.assign(ppm.begin() + consumed + 1, ppm.begin() + consumed + 1 + long(size));
    return picture;
}

namespace {

struct Census {
    double black = 0;     // no channel above 15
    double bright = 0;    // a channel above 150
    double coloured = 0;  // channels more than 40 apart
};

Census Count(const Picture& picture) {
    Census census;
    const size_t pixels = picture.rgb.size() / 3;
    if (pixels == 0) {
        return census;
    }
    for (size_t i = 0; i < picture.rgb.size(); i += 3) {
        const int r = picture.rgb[i];
        const int g = picture.rgb[i + 1];
        const int b = picture.rgb[i + 2];
        const int high = std::max(r, std::max(g, b));
        const int low = std::min(r, std::min(g, b));
        census.black += high < 16 ? 1 : 0;
        census.bright += high > 150 ? 1 : 0;
        census.coloured += high - low > 40 ? 1 : 0;
    }
    census.black /= double(pixels);
    census.bright /= double(pixels);
    census.coloured /= double(pixels);
    return census;
}

}  // namespace

bool IsFlat(const Picture& picture) {
    for (size_t i = 3; i < picture.rgb.size(); ++i) {
        if (picture.rgb[i] != picture.rgb[i % 3]) {
            return false;
        }
    }
    return !picture.rgb.empty();
}

bool LooksLikeIntro(const Picture& picture) {
    const Census census = Count(picture);
    return census.black > 0.6 && census.bright > 0.002;
}

bool LooksLikeEffect(const Picture& picture) {
    return Count(picture).coloured > 0.15;
}

double DoubledShare(const Picture& picture) {
    auto at = [&picture](int x, int y) {
        const size_t i = (size_t(y) * size_t(picture.width) + size_t(x)) * 3;
        return uint32_t(picture.rgb[i]) << 16 | uint32_t(picture.rgb[i + 1]) << 8 |
               picture.rgb[i + 2];
    };
    int drawn = 0;
    int alike = 0;
    for (int y = 0; y + 1 < picture.height; y += 2) {
        for (int x = 0; x + 1 < picture.width; x += 2) {
            const uint32_t corner = at(x, y);
            const bool same =
                at(x + 1, y) == corner && at(x, y + 1) == corner && at(x + 1, y + 1) == corner;
            if (corner != 0 || !same) {
                drawn += 1;
                alike += same ? 1 : 0;
            }
        }
    }
    return drawn > 0 ? double(alike) / drawn : 0;
}

bool IsAll(const Picture& picture, uint32_t colour) {
    const uint8_t wanted[3] = {uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour)};
    for (size_t i = 0; i < picture.rgb.size(); ++i) {
        if (picture.rgb[i] != wanted[i % 3]) {
            return false;
        }
    }
    return !picture.rgb.empty();
}

bool CloseNewestOutputWindow() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return false;
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    bool sent = false;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0 &&
        count > 0) {
        // The compositor has no window manager to ask: the message goes to the window's owner.
        // On Xvfb, wlroots 0.15 ends up with 0 for its atoms (its property changes fail with
        // BadAtom), and then compares the message's protocol with 0; so the request goes out
        // with the real atom and with 0, and the second finds the window gone or unchanged.
        const Window window = children[count - 1];
        for (const long protocol : {long(XInternAtom(display, "WM_DELETE_WINDOW", False)), 0L}) {
            XEvent event{};
            event.xclient.type = ClientMessage;
            event.xclient.window = window;
            event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
            event.xclient.format = 32;
            event.xclient.data.l[0] = protocol;
            event.xclient.data.l[1] = CurrentTime;
            sent = XSendEvent(display, window, False, NoEventMask, &event) != 0 || sent;
        }
        XSync(display, False);
    }
    if (children != nullptr) {
        XFree(children);
    }
    XCloseDisplay(display);
    return sent;
}

}  // namespace wayland_test
