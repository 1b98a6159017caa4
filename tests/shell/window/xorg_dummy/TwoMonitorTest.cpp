// A desktop with two monitors, each on an output of its own (the Xorg dummy server with DUMMY0 at
// 1280x1024 and DUMMY1 at 1024x768 right of it): the host's module on each monitor, the saver
// over all of them, a picked mode that switches the primary output alone, mirrored outputs, and
// outputs turned on, off and moved while the saver runs.

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <thread>

#include "saver/ondrelle/Ondrelle.h"
#include "settings/SettingsStore.h"
#include "shell/window/ResolutionList.h"
#include "shell/window/Settings.h"
#include "tests/support/PickedResolution.h"
#include "tests/support/Process.h"
#include "tests/support/SaverProgramTest.h"
#include "tests/support/ScreenSaverHost.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitFor.h"
#include "tests/support/XClient.h"
#include "x11/DisplayModes.h"
#include "x11/XDisplay.h"

using namespace std::chrono_literals;
using testing_support::AdoptOrphans;
using testing_support::kHostCommand;
using testing_support::kHostDaemon;
using testing_support::MakeHostHome;
using testing_support::Process;
using testing_support::ProcessesOf;
using testing_support::ReadCommand;
using testing_support::TempFolder;
using testing_support::Unprivileged;
using testing_support::WaitFor;
using testing_support::XClient;

namespace {

// The desktop's colour, set on the root window, which nothing of the saver draws.
constexpr uint32_t kDesktop = 0x336699;

// How long a case waits for a monitor's picture or the outputs to settle.
constexpr auto kSettles = 30s;

struct Monitor {
    std::string name;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The monitors as xrandr lists them, in its order: " 0: +*DUMMY0 1280/339x1024/271+0+0  DUMMY0".
std::vector<Monitor> Monitors() {
    std::vector<Monitor> monitors;
    std::istringstream listing(ReadCommand("xrandr --listmonitors"));
    std::string line;
    while (std::getline(listing, line)) {
        char name[64] = {};
        Monitor m;
        if (std::sscanf(line.c_str(), " %*d: %*[+*]%63s %d/%*dx%d/%*d+%d+%d", name, &m.width,
                        &m.height, &m.x, &m.y) == 5) {
            m.name = name;
            monitors.push_back(m);
        }
    }
    return monitors;
}

// Every connected output with its place and its current mode's rate, one line each, as in
// "DUMMY1 1024x768+1280+0 60.00": what the desktop looks like to the user.
std::string OutputModes() {
    std::istringstream listing(ReadCommand("xrandr --current"));
    std::string line;
    std::string result;
    while (std::getline(listing, line)) {
        if (line.find(" connected ") != std::string::npos) {
            std::istringstream words(line);
            std::string name;
            std::string connected;
            std::string geometry;
            words >> name >> connected >> geometry;
            if (geometry == "primary") {
                words >> geometry;
            }
            result += name + " " + geometry;
        } else if (line.rfind("   ", 0) == 0 && line.find('*') != std::string::npos) {
            const size_t star = line.find('*');
            const size_t start = line.rfind(' ', star) + 1;
            result += " " + line.substr(start, star - start) + "\n";
        }
    }
    return result;
}

// The X screen's size as xrandr gives it: "Screen 0: minimum 64 x 64, current 2304 x 1024, ...".
std::string ScreenSize() {
    int width = 0;
    int height = 0;
    const std::string listing = ReadCommand("xrandr --current");
    const size_t current = listing.find("current ");
    if (current == std::string::npos ||
        std::sscanf(listing.c_str() + current, "current %d x %d", &width, &height) != 2) {
        return "unknown";
    }
    return std::to_string(width) + "x" + std::to_string(height);
}

// The size of the smallest screen that holds every monitor, as ScreenSize gives it.
std::string SizeHolding(const std::vector<Monitor>& monitors) {
    int right = 0;
    int bottom = 0;
    for (const Monitor& m : monitors) {
        right = std::max(right, m.x + m.width);
        bottom = std::max(bottom, m.y + m.height);
    }
    return std::to_string(right) + "x" + std::to_string(bottom);
}

// The part of the screen that both show; an empty monitor when they do not overlap.
Monitor Overlap(const Monitor& a, const Monitor& b) {
    Monitor both;
    both.x = std::max(a.x, b.x);
    both.y = std::max(a.y, b.y);
    both.width = std::max(0, std::min(a.x + a.width, b.x + b.width) - both.x);
    both.height = std::max(0, std::min(a.y + a.height, b.y + b.height) - both.y);
    return both;
}

// `listing` (as OutputModes gives it) with the line of output `name` as `other` has it.
std::string WithLineOf(const std::string& listing, const std::string& other,
                       const std::string& name) {
    auto isOf = [&](const std::string& line) { return line.rfind(name + " ", 0) == 0; };
    std::string wanted;
    std::istringstream otherLines(other);
    for (std::string line; std::getline(otherLines, line);) {
        wanted = isOf(line) ? line : wanted;
    }
    std::string result;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        result += (isOf(line) ? wanted : line) + "\n";
    }
    if (!listing.empty() && listing.back() != '\n') {
        result.pop_back();
    }
    return result;
}

// A monitor's part of the screen as it shows now, read on a connection of its own (a long-lived
// one keeps the screen's size from before a switch); empty when it cannot be read.
Bitmap Shot(const Monitor& m) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return Bitmap();
    }
    Bitmap part;
    if (XImage* image = XGetImage(display, DefaultRootWindow(display), m.x, m.y, unsigned(m.width),
                                  unsigned(m.height), AllPlanes, ZPixmap)) {
        part = Bitmap(m.width, m.height);
        for (int y = 0; y < m.height; ++y) {
            for (int x = 0; x < m.width; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                uint8_t* rgb = part.Pixel(x, y);
                rgb[0] = uint8_t(pixel >> 16);
                rgb[1] = uint8_t(pixel >> 8);
                rgb[2] = uint8_t(pixel);
            }
        }
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return part;
}

// Shares of the picture's pixels that are black, bright, coloured, and the desktop's colour.
struct Census {
    double black = 0;
    double bright = 0;
    double coloured = 0;
    double desktop = 0;
};

Census Count(const Bitmap& picture) {
    Census census;
    const size_t pixels = picture.rgb.size() / 3;
    for (size_t i = 0; i < picture.rgb.size(); i += 3) {
        const int r = picture.rgb[i];
        const int g = picture.rgb[i + 1];
        const int b = picture.rgb[i + 2];
        const int high = std::max(r, std::max(g, b));
        const int low = std::min(r, std::min(g, b));
        census.black += high < 16 ? 1 : 0;
        census.bright += high > 150 ? 1 : 0;
        census.coloured += high - low > 40 ? 1 : 0;
        census.desktop += uint32_t(r << 16 | g << 8 | b) == kDesktop ? 1 : 0;
    }
    if (pixels > 0) {
        census.black /= double(pixels);
        census.bright /= double(pixels);
        census.coloured /= double(pixels);
        census.desktop /= double(pixels);
    }
    return census;
}

// The intro: mostly black, with the logo, its streak and sparks.
bool LooksLikeIntro(const Bitmap& picture) {
    const Census census = Count(picture);
    return census.desktop == 0 && census.black > 0.6 && census.coloured + census.bright > 0.002;
}

// The quad-cloud effect: coloured clouds over a large part of the picture.
bool LooksLikeEffect(const Bitmap& picture) {
    const Census census = Count(picture);
    return census.desktop == 0 && census.coloured > 0.15;
}

bool AllBlack(const Bitmap& picture) {
    return !picture.rgb.empty() &&
           std::all_of(picture.rgb.begin(), picture.rgb.end(), [](uint8_t c) { return c == 0; });
}

// Whether every pixel of monitor `m` outside `saver` (both in the screen's coordinates) is black.
bool BlackBeyond(const Monitor& m, const Monitor& saver) {
    const Bitmap picture = Shot(m);
    if (picture.rgb.empty()) {
        return false;
    }
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const int screenX = m.x + x;
            const int screenY = m.y + y;
            const bool shown = screenX >= saver.x && screenX < saver.x + saver.width &&
                               screenY >= saver.y && screenY < saver.y + saver.height;
            const uint8_t* rgb = picture.Pixel(x, y);
            if (!shown && (rgb[0] | rgb[1] | rgb[2]) != 0) {
                return false;
            }
        }
    }
    return true;
}

std::string Describe(const Bitmap& picture) {
    const Census c = Count(picture);
    return std::to_string(picture.width) + "x" + std::to_string(picture.height) + ": black " +
           std::to_string(c.black) + ", bright " + std::to_string(c.bright) + ", coloured " +
           std::to_string(c.coloured) + ", desktop " + std::to_string(c.desktop);
}

// The server as the wrapper starts it, with the desktop in its own colour.
class TwoMonitors : public testing_support::SaverProgramTest {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(x11::OpenDisplay(error)) << error;
        monitors = Monitors();
        ASSERT_EQ(monitors.size(), 2u) << "run with tools/with-xorg-dummy --monitors 2";
        ASSERT_EQ(monitors[0].name, "DUMMY0");
        ASSERT_EQ(monitors[0].width, 1280);
        ASSERT_EQ(monitors[1].name, "DUMMY1");
        ASSERT_EQ(monitors[1].width, 1024);
        ASSERT_EQ(ReadCommand("xsetroot -solid '#336699' 2>&1"), "");
    }

    // Ends the saver's run with a key, or with `signal` unless it is 0, and checks its status.
    void End(Process& run, int signal) {
        if (signal == 0) {
            x.PressKey("space");
            EXPECT_EQ(run.WaitForExit(15s), 0) << run.StandardError();
        } else {
            run.Signal(signal);
            EXPECT_EQ(run.WaitForExit(10s), 128 + signal) << run.StandardError();
        }
    }

    // The monitor of that name; an empty one when there is none.
    Monitor Named(const std::string& name) const {
        for (const Monitor& m : monitors) {
            if (m.name == name) {
                return m;
            }
        }
        return Monitor();
    }

    std::vector<Monitor> monitors;
};

// ---------------------------------------------------------------------------------------------
// The host.

std::string EnvironmentOf(pid_t pid, const std::string& name) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/environ");
    std::string entry;
    while (std::getline(in, entry, '\0')) {
        if (entry.rfind(name + "=", 0) == 0) {
            return entry.substr(name.size() + 1);
        }
    }
    return "";
}

}  // namespace

// The host starts a module for each monitor by itself; each draws at its monitor's size, the
// intro first and then the effect.
TEST_F(TwoMonitors, TheHostRunsAModuleOnEachMonitor) {
    const std::string module = std::string(QUINDLE_BIN_DIR) + "/ondrelle-xss";
    for (const std::string& program : {kHostDaemon, kHostCommand, module}) {
        ASSERT_EQ(access(program.c_str(), X_OK), 0) << program << " cannot be run";
    }
    TempFolder folder;
    ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0);
    const std::string home = MakeHostHome(folder.path(), module);
    ASSERT_NE(home, "");
    const std::map<std::string, std::string> environment = {{"HOME", home},
                                                            {"XSCREENSAVER_WINDOW", ""}};
    auto command = [&](const std::string& what) {
        Process run(Unprivileged({kHostCommand, what}), environment);
        return run.WaitForExit(20s);
    };

    AdoptOrphans adopt;
    Process daemon(Unprivileged({kHostDaemon, "-no-splash"}), environment);
    ASSERT_TRUE(WaitFor([&] { return command("-version") == 0; }, 20s))
        << "the host did not start: " << daemon.StandardError();
    ASSERT_EQ(command("-activate"), 0) << daemon.StandardError();

    std::vector<pid_t> modules;
    ASSERT_TRUE(WaitFor([&] { return (modules = ProcessesOf(module)).size() == 2; }, 20s))
        << ProcessesOf(module).size() << " modules: " << daemon.StandardError();
    // Each module's window has the size of a monitor of its own.
    std::set<std::string> sizes;
    for (pid_t pid : modules) {
        const std::string text = EnvironmentOf(pid, "XSCREENSAVER_WINDOW");
        ASSERT_FALSE(text.empty()) << "module " << pid << " got no window";
        const XWindowAttributes a = x.Attributes(Window(std::stoul(text, nullptr, 0)));
        sizes.insert(std::to_string(a.width) + "x" + std::to_string(a.height));
    }
    EXPECT_EQ(sizes, (std::set<std::string>{"1280x1024", "1024x768"}));
    // Each monitor shows its own intro, then its own effect.
    for (auto [what, looks] :
         {std::pair{"the intro", LooksLikeIntro}, {"the effect", LooksLikeEffect}}) {
        for (const Monitor& m : monitors) {
            EXPECT_TRUE(WaitFor([&, looks = looks] { return looks(Shot(m)); }, kSettles))
                << m.name << " does not show " << what << ": " << Describe(Shot(m));
        }
    }

    ASSERT_EQ(command("-deactivate"), 0);
    EXPECT_TRUE(WaitFor(
        [&] {
            while (waitpid(-1, nullptr, WNOHANG) > 0) {
            }
            return ProcessesOf(module).empty();
        },
        20s));
    daemon.Signal(SIGTERM);
    EXPECT_GE(daemon.WaitForExit(20s), 0);
    EXPECT_EQ(daemon.StandardError().find("ondrelle-xss:"), std::string::npos)
        << daemon.StandardError();
}

// ---------------------------------------------------------------------------------------------
// The saver with the desktop's mode: one window over the whole X screen.

TEST_F(TwoMonitors, TheSaverInTheDesktopsModeCoversEveryMonitor) {
    const std::string before = OutputModes();
    auto run = Start({"/s"});
    const Window window = x.WaitForWindow("Quindle, ", 30s);
    ASSERT_NE(window, 0u) << run->StandardError();
    const XWindowAttributes a = x.Attributes(window);
    const XWindowAttributes root = x.Attributes(DefaultRootWindow(x.display()));
    EXPECT_EQ(a.x, 0);
    EXPECT_EQ(a.y, 0);
    EXPECT_EQ(a.width, root.width);
    EXPECT_EQ(a.height, root.height);
    // No monitor shows the desktop; the effect comes up on each, one picture across them.
    for (const Monitor& m : monitors) {
        EXPECT_EQ(Count(Shot(m)).desktop, 0) << m.name << ": " << Describe(Shot(m));
    }
    for (const Monitor& m : monitors) {
        EXPECT_TRUE(WaitFor([&] { return LooksLikeEffect(Shot(m)); }, kSettles))
            << m.name << ": " << Describe(Shot(m));
    }
    EXPECT_EQ(OutputModes(), before);
    x.PressKey("space");
    EXPECT_EQ(run->WaitForExit(15s), 0) << run->StandardError();
}

// ---------------------------------------------------------------------------------------------
// A picked mode: the primary output switches, the others keep their modes and show black, and
// every output is as it was once the run is over, however it ends.

namespace {

struct PickedCase {
    const char* what;
    const char* primary;  // the output made primary before the run
    int signal;           // 0: a key ends the run
};

// clang-format off
const PickedCase kPicked[] = {
    {"the first output is primary, a key ends the run", "DUMMY0", 0},
    {"the first output is primary, the run is killed", "DUMMY0", SIGKILL},
    {"the second output is primary, a key ends the run", "DUMMY1", 0},
    {"the second output is primary, the run is killed", "DUMMY1", SIGKILL},
};
// clang-format on

}  // namespace

TEST_F(TwoMonitors, APickedModeSwitchesThePrimaryOutputOnly) {
    for (const PickedCase& c : kPicked) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(ReadCommand(std::string("xrandr --output ") + c.primary + " --primary 2>&1"), "");
        const std::string before = OutputModes();
        // The item of 800x600 at 60 Hz in the list the settings window shows.
        ASSERT_GT(testing_support::PickResolution(settings.path(), 800, 600, 60), 0)
            << "no 800x600 at 60 Hz in the list";

        auto run = Start({"/s"});
        const Window window = x.WaitForWindow("Quindle, ", 30s);
        ASSERT_NE(window, 0u) << run->StandardError();
        // The primary output alone has the picked mode; the saver fills it.
        Monitor primary;
        ASSERT_TRUE(WaitFor(
            [&] {
                monitors = Monitors();
                primary = Named(c.primary);
                return primary.width == 800;
            },
            kSettles))
            << OutputModes();
        for (const Monitor& m : monitors) {
            if (m.name != c.primary) {
                EXPECT_NE(before.find(m.name + " " + std::to_string(m.width) + "x" +
                                      std::to_string(m.height) + "+" + std::to_string(m.x) + "+" +
                                      std::to_string(m.y) + " "),
                          std::string::npos)
                    << m.name << " changed: " << OutputModes();
            }
        }
        EXPECT_TRUE(WaitFor(
            [&] {
                const XWindowAttributes a = x.Attributes(window);
                return a.x == primary.x && a.y == primary.y && a.width == 800 && a.height == 600;
            },
            kSettles))
            << "the saver is not on " << c.primary;
        EXPECT_TRUE(WaitFor([&] { return LooksLikeIntro(Shot(primary)); }, kSettles))
            << Describe(Shot(primary));
        // Every other output is black.
        for (const Monitor& m : monitors) {
            if (m.name != c.primary) {
                EXPECT_TRUE(WaitFor([&] { return AllBlack(Shot(m)); }, 10s))
                    << m.name << ": " << Describe(Shot(m));
            }
        }

        End(*run, c.signal);
        const bool back = WaitFor([&] { return OutputModes() == before; }, 3s);
        EXPECT_TRUE(back) << "before:\n" << before << "after:\n" << OutputModes();
        if (!back) {
            return;  // the next case would start from the wrong desktop
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The settings window's list: the primary output's modes, not another output's, not merged.

TEST_F(TwoMonitors, TheResolutionListHoldsThePrimaryOutputsModes) {
    // A mode only the second output has.
    ASSERT_EQ(ReadCommand("xrandr --newmode 1152x720_only 69.00 1152 1200 1320 1488 720 723 729 "
                          "775 -hsync +vsync 2>&1; xrandr --addmode DUMMY1 1152x720_only 2>&1"),
              "");
    const std::string onlySecond = "1152x720x32  60Hz";
    for (auto [primary, listed] : {std::pair{"DUMMY0", false}, {"DUMMY1", true}}) {
        SCOPED_TRACE(std::string(primary) + " is primary");
        ASSERT_EQ(ReadCommand(std::string("xrandr --output ") + primary + " --primary 2>&1"), "");
        const ResolutionList list = FillResolutionList(*x11::OpenXrandrDisplayModes());
        EXPECT_EQ(std::count(list.items.begin(), list.items.end(), onlySecond), listed ? 1 : 0);
    }
}

// ---------------------------------------------------------------------------------------------
// Outputs that show the primary's part of the screen too: what the saver draws shows there, and
// only the rest of them is black.

namespace {

struct SharedCase {
    const char* what;
    const char* layout;  // where the second output goes before the run
};

// clang-format off
const SharedCase kShared[] = {
    {"mirrored", "xrandr --output DUMMY1 --same-as DUMMY0 2>&1"},
    {"overlapping the primary's right edge", "xrandr --output DUMMY1 --pos 640x0 2>&1"},
};
// clang-format on

}  // namespace

TEST_F(TwoMonitors, AnOutputThatSharesThePrimarysPlaceShowsTheSaverThere) {
    for (const SharedCase& c : kShared) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(ReadCommand(c.layout), "");
        const std::string before = OutputModes();
        ASSERT_GT(testing_support::PickResolution(settings.path(), 800, 600, 60), 0);

        auto run = Start({"/s"});
        ASSERT_NE(x.WaitForWindow("Quindle, ", 30s), 0u) << run->StandardError();
        ASSERT_TRUE(WaitFor(
            [&] {
                monitors = Monitors();
                return Named("DUMMY0").width == 800;
            },
            kSettles))
            << OutputModes();
        const Monitor primary = Named("DUMMY0");
        const Monitor second = Named("DUMMY1");
        const Monitor shared = Overlap(primary, second);
        ASSERT_GT(shared.width, 0) << OutputModes();
        // The saver draws, and the second output shows it where it shows the primary's part;
        // the rest of that output is black.
        EXPECT_TRUE(WaitFor([&] { return LooksLikeEffect(Shot(primary)); }, kSettles))
            << Describe(Shot(primary));
        EXPECT_TRUE(WaitFor(
            [&] {
                const Bitmap part = Shot(shared);
                return !AllBlack(part) && Count(part).desktop == 0;
            },
            kSettles))
            << Describe(Shot(shared));
        EXPECT_TRUE(WaitFor([&] { return BlackBeyond(second, primary); }, 10s))
            << Describe(Shot(second));

        End(*run, 0);
        EXPECT_EQ(OutputModes(), before);
        EXPECT_EQ(ScreenSize(), SizeHolding(Monitors()));
    }
}

// ---------------------------------------------------------------------------------------------
// Outputs turned on, moved or turned off while the saver runs: the desktop never shows on any of
// them, the saver stays on the primary, and once the run is over the primary has its mode and
// place back in a screen that fits the outputs that are on then, whoever puts the mode back.

namespace {

struct MidRunCase {
    const char* what;
    bool picked;         // a picked mode; else the desktop's
    const char* change;  // an xrandr command line, run once the saver shows
    int signal;          // 0: a key ends the run; else the run dies of it and its guardian restores
};

const char kTurnOnThird[] =
    "xrandr --addmode DUMMY2 1024x768 2>&1 && "
    "xrandr --output DUMMY2 --mode 1024x768 --right-of DUMMY1 2>&1";
const char kMoveSecond[] = "xrandr --output DUMMY1 --pos 0x1024 2>&1";
const char kMovePrimary[] = "xrandr --output DUMMY0 --pos 1280x768 2>&1";
const char kTurnOffSecond[] = "xrandr --output DUMMY1 --off 2>&1";

// clang-format off
const MidRunCase kMidRun[] = {
    {"a third output turned on, a picked mode", true, kTurnOnThird, 0},
    {"a third output turned on, a picked mode, the run killed", true, kTurnOnThird, SIGKILL},
    {"a third output turned on, the desktop's mode", false, kTurnOnThird, 0},
    {"the second output moved below the first, a picked mode", true, kMoveSecond, 0},
    {"the second output moved below the first, the desktop's mode", false, kMoveSecond, 0},
    {"the primary moved below the second output, a picked mode", true, kMovePrimary, 0},
    {"the second output turned off, a picked mode", true, kTurnOffSecond, 0},
    {"the second output turned off, a picked mode, the run killed", true, kTurnOffSecond, SIGKILL},
};
// clang-format on

// Each case on a server of its own: a case changes the server's outputs for good.
class OutputsChangedMidRun : public TwoMonitors, public testing::WithParamInterface<MidRunCase> {};

}  // namespace

TEST_P(OutputsChangedMidRun, AreFollowedAndTheScreenFitsThemAfterwards) {
    const MidRunCase& c = GetParam();
    SCOPED_TRACE(c.what);
    const std::string before = OutputModes();
    if (c.picked) {
        ASSERT_GT(testing_support::PickResolution(settings.path(), 800, 600, 60), 0);
    }
    auto run = Start({"/s"});
    ASSERT_NE(x.WaitForWindow("Quindle, ", 30s), 0u) << run->StandardError();
    auto noDesktopShows = [&] {
        monitors = Monitors();
        return std::all_of(monitors.begin(), monitors.end(),
                           [](const Monitor& m) { return Count(Shot(m)).desktop == 0; });
    };
    auto pictures = [&] {
        std::string text = OutputModes();
        for (const Monitor& m : Monitors()) {
            text += m.name + ": " + Describe(Shot(m)) + "\n";
        }
        return text;
    };
    ASSERT_TRUE(WaitFor(
        [&] { return noDesktopShows() && (!c.picked || Named("DUMMY0").width == 800); }, kSettles))
        << pictures();

    ASSERT_EQ(ReadCommand(c.change), "");
    const std::string during = OutputModes();
    EXPECT_TRUE(WaitFor(noDesktopShows, 10s)) << pictures();
    // The saver still shows on the primary, wherever that is now.
    EXPECT_TRUE(WaitFor([&] { return !AllBlack(Shot(Named("DUMMY0"))); }, 10s)) << pictures();

    End(*run, c.signal);
    // The outputs as the change left them, the primary as it was before the run.
    const std::string expected = WithLineOf(during, before, "DUMMY0");
    EXPECT_TRUE(WaitFor([&] { return OutputModes() == expected; }, 3s)) << "expected:\n"
                                                                        << expected << "\nafter:\n"
                                                                        << OutputModes();
    EXPECT_EQ(ScreenSize(), SizeHolding(Monitors())) << OutputModes();
}

// Each case's name is its description in camel case: "AThirdOutputTurnedOnAPickedMode".
INSTANTIATE_TEST_SUITE_P(Changes, OutputsChangedMidRun, testing::ValuesIn(kMidRun),
                         [](const testing::TestParamInfo<MidRunCase>& info) {
                             std::string name;
                             bool wordStart = true;
                             for (const char* c = info.param.what; *c != '\0'; ++c) {
                                 if (std::isalnum(static_cast<unsigned char>(*c))) {
                                     name += wordStart ? char(std::toupper(*c)) : *c;
                                 }
                                 wordStart = *c == ' ';
                             }
                             return name;
                         });
