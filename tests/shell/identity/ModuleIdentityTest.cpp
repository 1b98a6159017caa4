// Every front end, built with a module other than this build's, shows that module's name in each
// place where this build's programs show "Ondrelle" or "ondrelle". Runs on an X server inside a
// headless sway session.

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "PaintedColour.h"
#include "tests/support/Process.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ThemeIcon.h"
#include "tests/support/XClient.h"

using namespace std::chrono_literals;
using testing_support::Process;
using testing_support::TempFolder;
using testing_support::XClient;

namespace {

// The folder comes from the build as a macro. Start and Output both put it before the program's
// name, so they run the programs built with the test module.
const std::string kBin = QUINDLE_TEST_MODULE_BIN_DIR;

// Line `index` of a text, without its line end; "" past the end.
std::string Line(const std::string& text, int index) {
    std::istringstream lines(text);
    std::string line;
    // Index 0 is the first line, so index + 1 lines are read and the last one read is returned.
    for (int i = 0; i <= index; ++i) {
        if (!std::getline(lines, line)) {
            return "";
        }
    }
    return line;
}

// "PROGRAM (Quindle)" of a version line, without the number.
std::string WithoutVersion(const std::string& line) {
    // Cuts at the last space, so the number goes, and with it the line end that Output keeps. A
    // line without a space comes back whole.
    return line.substr(0, line.rfind(' '));
}

// The name of the folder a process works in, once it has left the one it started in (the
// test's): the data folder the program found beside it.
std::string WorkingFolderOf(Process& run) {
    // The program inherits the test's folder, so its link reads the same as this until the program
    // changes folder. The poll below takes the first different answer.
    const std::filesystem::path start = std::filesystem::current_path();
    const std::string link = "/proc/" + std::to_string(run.pid()) + "/cwd";
    // Looks every 50 ms for up to 10 s and gives up early when the program has ended, as no folder
    // can be read from it then.
    for (auto deadline = std::chrono::steady_clock::now() + 10s;
         std::chrono::steady_clock::now() < deadline && run.Running();) {
        // With an error code a failed read does not throw; the loop simply tries again.
        std::error_code failure;
        const std::filesystem::path folder = std::filesystem::read_symlink(link, failure);
        if (!failure && folder != start) {
            return folder.filename().string();
        }
        std::this_thread::sleep_for(50ms);
    }
    // A text that matches no expected name, so the comparison fails and says why.
    return "(no data folder)";
}

// The names of the files in a folder that end in `ending`, one after the other.
std::string FilesIn(const std::string& folder, const std::string& ending = "") {
    std::string names;
    std::error_code failure;
    // A folder that does not exist sets the error code and gives no entries, so the result is ""
    // rather than an exception. The order of entries is unspecified, so a fixed text can be
    // expected only where one file matches.
    for (const auto& entry : std::filesystem::directory_iterator(folder, failure)) {
        const std::string name = entry.path().filename().string();
        // The length is checked first because the subtraction in the next condition is unsigned
        // and would wrap for a name shorter than the ending.
        if (name.size() >= ending.size() &&
            name.compare(name.size() - ending.size(), ending.size(), ending) == 0) {
            names += (names.empty() ? "" : " ") + name;
        }
    }
    return names;
}

// Holds the folders and the X connection shared by the places of one test. Start is for programs
// that stay open and are ended by a signal or by themselves, Output for those that print and exit.
class ModuleIdentity : public ::testing::Test {
  protected:
    // Both Start and Output hand this folder to the programs, which is how a separate --stop run
    // finds the record of a saver started earlier.
    TempFolder runtime;
    TempFolder settings;
    XClient x;

    // Every run has its own lock, record and settings folders, and message boxes that close by
    // themselves.
    std::map<std::string, std::string> Environment() const {
        return {{"XDG_RUNTIME_DIR", runtime.path()},
                {"QUINDLE_SETTINGS_DIR", settings.path()},
                {"QUINDLE_MESSAGE_TIMEOUT_MS", "300"}};
    }

    // The argument list is a copy, so the program's path can be put in front without changing the
    // caller's.
    std::unique_ptr<Process> Start(const std::string& program, std::vector<std::string> args) {
        args.insert(args.begin(), kBin + "/" + program);
        return std::make_unique<Process>(args, Environment());
    }

    // Standard output and error of a run that ends by itself.
    std::string Output(const std::string& program, const std::string& arguments) {
        // A shell runs this text, so the arguments are split there and may go on with further
        // commands, as the renderer's "; echo status $?" does. The quotes keep paths with spaces
        // whole.
        return testing_support::ReadCommand("XDG_RUNTIME_DIR='" + runtime.path() + "' '" + kBin +
                                            "/" + program + "' " + arguments + " 2>&1");
    }

    // What `observe` reads from the program's first viewable window, with the run ended after.
    std::string FromWindow(const std::string& program, const std::vector<std::string>& args,
                           const std::string& titlePrefix,
                           const std::function<std::string(Window)>& observe) {
        // An empty title prefix accepts a window whatever its title, which the title checks need:
        // a wrong title must be reported, not waited for.
        auto run = Start(program, args);
        const Window window = x.WaitForWindow(titlePrefix, 30s);
        // Without a window the program's own error text becomes the result and shows up in the
        // failed comparison.
        const std::string seen =
            window == 0 ? "(no window) " + run->StandardError() : observe(window);
        // Comes after the reading, because the window is gone once the program has ended.
        End(*run);
        return seen;
    }

    // The folder has to be read before End, since the /proc link disappears with the process.
    std::string WorkingFolder(const std::string& program, const std::vector<std::string>& args) {
        auto run = Start(program, args);
        const std::string folder = WorkingFolderOf(*run);
        End(*run);
        return folder;
    }

    // The exit code must be 0, so each use also checks that the program treats SIGTERM as a normal
    // request to close. A wrong code is recorded, but the test goes on.
    static void End(Process& run) {
        run.Signal(SIGTERM);
        EXPECT_EQ(run.WaitForExit(10s), 0) << run.StandardError();
    }
};

// One row of the table below. The observation is a function so that its program starts only when
// the loop reaches the row; the expected text is ready beforehand.
struct Place {
    const char* where;
    std::function<std::string()> observe;
    std::string expected;
};

}  // namespace

// Building the table starts no program; the loop at the end does, one row after another. The rows
// capture local variables by reference, so they may only be called inside this function.
TEST_F(ModuleIdentity, EveryFrontEndShowsItsModulesNameWhereOndrellesShows) {
    const auto title = [this](Window window) { return x.Title(window); };
    const auto windowClass = [this](Window window) { return x.ClassOf(window); };
    const Place places[] = {
        // The full-screen saver.
        {"the saver's usage", [&] { return Line(Output("testmodule", "--help"), 0); },
         "usage: testmodule /s | /p ID | /c"},
        {"the saver's usage names the host module",
         [&] { return Line(Output("testmodule", "--help"), 6); },
         "the display module testmodule-xss (see testmodule-xss(6))."},
        {"the saver's version", [&] { return WithoutVersion(Output("testmodule", "--version")); },
         "testmodule (Quindle)"},
        {"the settings window's title", [&] { return FromWindow("testmodule", {"/c"}, "", title); },
         "Testmodule Screensaver Settings"},
        {"the settings window's X class",
         [&] { return FromWindow("testmodule", {"/c"}, "", windowClass); },
         "testmodule/Testmodule"},
        {"the settings window's data folder", [&] { return WorkingFolder("testmodule", {"/c"}); },
         "Testmodule"},
        {"the settings file that OK writes",
         [&] {
             // This run is ended by the click on OK and not by End, so the exit itself shows that
             // the click reached the button.
             auto run = Start("testmodule", {"/c"});
             const Window window = x.WaitForWindow("", 10s);
             std::this_thread::sleep_for(300ms);
             // The OK button of the window with the customisation box: (200, 304), 75 x 25.
             x.ClickAt(window, 200 + 37, 304 + 12);
             EXPECT_EQ(run->WaitForExit(10s), 0) << run->StandardError();
             return FilesIn(settings.path() + "/SOFTWARE/morvanta");
         },
         "Testmodule.conf"},
        {"the saver's data folder", [&] { return WorkingFolder("testmodule", {"/s"}); },
         "Testmodule"},
        {"the preview's data folder",
         [&] {
             // The window belongs to the test's own X connection and its id is passed in decimal.
             // It must stay until WorkingFolder has ended the preview inside it.
             const Window host = x.CreateWindow(200, 150, 0x000080);
             const std::string folder = WorkingFolder("testmodule", {"/p", std::to_string(host)});
             XDestroyWindow(x.display(), host);
             XSync(x.display(), False);
             return folder;
         },
         "Testmodule"},

        // The display module of a saver host.
        {"the host module's usage", [&] { return Line(Output("testmodule-xss", "-help"), 0); },
         "usage: testmodule-xss [options]"},
        {"the host module's version",
         [&] { return WithoutVersion(Output("testmodule-xss", "-version")); },
         "testmodule-xss (Quindle)"},
        {"the host module's messages", [&] { return Output("testmodule-xss", "-bogus"); },
         "testmodule-xss: unknown option \"-bogus\" (try -help)\n"},
        {"the host module's own window's title",
         [&] { return FromWindow("testmodule-xss", {"-window"}, "", title); }, "Testmodule"},
        {"the host module's own window's X class",
         [&] { return FromWindow("testmodule-xss", {"-window"}, "", windowClass); },
         "testmodule/Testmodule"},
        {"the host module's desktop cover's title",
         [&] { return FromWindow("testmodule-xss", {"-root"}, "", title); }, "Testmodule"},
        {"the host module's desktop cover's X class",
         [&] { return FromWindow("testmodule-xss", {"-root"}, "", windowClass); },
         "testmodule/Testmodule"},
        {"the host module's data folder, drawing into the test's window",
         [&] {
             const Window host = x.CreateWindow(200, 150, 0x000080);
             const std::string folder =
                 WorkingFolder("testmodule-xss", {"-window-id", std::to_string(host)});
             // WorkingFolder has already ended the program that drew here. XSync waits until the
             // server has handled the destruction, so the next row does not find this window.
             XDestroyWindow(x.display(), host);
             XSync(x.display(), False);
             return folder;
         },
         "Testmodule"},

        // The Wayland saver, in the headless sway session.
        {"the Wayland saver's usage", [&] { return Line(Output("testmodule-wl", "--help"), 1); },
         "       testmodule-wl --stop"},
        {"the Wayland saver's usage names the module",
         [&] {
             // Only the start of the sentence holds the module's name. If the phrase is missing,
             // find gives npos and the whole line is compared, which then fails.
             const std::string line = Line(Output("testmodule-wl", "--help"), 2);
             return line.substr(0, line.find(" in a Wayland session"));
         },
         "The Testmodule saver"},
        {"the Wayland saver's version",
         [&] { return WithoutVersion(Output("testmodule-wl", "--version")); },
         "testmodule-wl (Quindle)"},
        {"the Wayland saver's messages", [&] { return Output("testmodule-wl", "--stop"); },
         "testmodule-wl: no saver runs in this Wayland session\n"},
        {"the Wayland saver's running-instance record",
         [&] {
             auto run = Start("testmodule-wl", {});
             // Called only for its wait; the returned name is not used here.
             WorkingFolderOf(*run);  // the record is taken before the data folder is entered
             // Listed while the saver still runs, because the --stop below ends it.
             const std::string record = FilesIn(runtime.path(), ".pid");
             // --stop finds the run by that record.
             EXPECT_EQ(Output("testmodule-wl", "--stop"), "");
             EXPECT_EQ(run->WaitForExit(10s), 0) << run->StandardError();
             // Only the part of the file name before '@' is compared; the rest does not matter
             // here.
             return record.substr(0, record.find('@'));
         },
         "testmodule-wl"},
        {"the Wayland saver's data folder", [&] { return WorkingFolder("testmodule-wl", {}); },
         "Testmodule"},

        // The off-screen renderer.
        {"the renderer's picture, the module's colour",
         [&] {
             const std::string picture = runtime.path() + "/frame.png";
             // The output is kept for the case that no picture of the right size can be read; it
             // then stands in the failure message together with the exit status.
             const std::string output =
                 Output("testmodule-render",
                        "--effect --frame 3 --size 64x48 --out '" + picture + "'; echo status $?");
             const testing_support::RgbaPicture read = testing_support::ReadRgbaPng(picture);
             if (read.width != 64 || read.height != 48) {
                 return output;
             }
             // The first byte of the pixel at column 32, row 24, with four bytes per pixel: (24 *
             // 64 + 32) * 4 = 6272.
             const size_t middle = (24 * 64 + 32) * 4;
             char colour[8];
             std::snprintf(colour, sizeof colour, "%02x%02x%02x", read.rgba[middle],
                           read.rgba[middle + 1], read.rgba[middle + 2]);
             return std::string(colour);
         },
         [] {
             // Called at once while the table is built. It formats the constants that the module
             // clears its frames with, so both sides read "336699" and a change of colour needs no
             // edit here.
             char colour[8];
             std::snprintf(colour, sizeof colour, "%02x%02x%02x", kPaintedRed, kPaintedGreen,
                           kPaintedBlue);
             return std::string(colour);
         }()},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every wrong place, and
    // the trace names it.
    for (const Place& place : places) {
        SCOPED_TRACE(place.where);
        EXPECT_EQ(place.observe(), place.expected);
    }
}
