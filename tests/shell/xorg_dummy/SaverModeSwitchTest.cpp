// A saver run that asks for another display mode, on an X server that can really switch:
// the display changes for the run and comes back however the run ends.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <thread>

#include "Process.h"
#include "XClient.h"
#include "platform/SettingsStore.h"
#include "platform/XDisplay.h"
#include "saver/Ondrelle.h"
#include "shell/ResolutionList.h"
#include "shell/Settings.h"

using namespace std::chrono_literals;
using testing_support::Process;
using testing_support::ReadCommand;
using testing_support::TempFolder;
using testing_support::XClient;

namespace {

const std::string kSaver = std::string(QUINDLE_BIN_DIR) + "/ondrelle";

// The mode xrandr marks as current, as "WxH@R" with the rate rounded.
std::string CurrentMode() {
    std::string listing = ReadCommand("xrandr --current");
    std::string size;
    for (size_t start = 0; start < listing.size();) {
        size_t end = listing.find('\n', start);
        std::string line = listing.substr(start, end - start);
        start = end == std::string::npos ? listing.size() : end + 1;
        size_t star = line.find('*');
        if (line.rfind("   ", 0) == 0 && star != std::string::npos) {
            size_t nameEnd = line.find_first_of(" _", 3);
            size_t rateStart = line.rfind(' ', star) + 1;
            double rate = std::stod(line.substr(rateStart, star - rateStart));
            return line.substr(3, nameEnd - 3) + "@" + std::to_string(int(rate + 0.5));
        }
    }
    return "none";
}

class SaverModeSwitch : public ::testing::Test {
  protected:
    TempFolder runtime;
    TempFolder settings;
    XClient x;
    std::string desktopMode;

    void SetUp() override {
        desktopMode = CurrentMode();
        ASSERT_EQ(desktopMode, "1280x1024@60");
        // The run's list comes from the same server, so the test finds the item it wants there.
        std::string error;
        ASSERT_TRUE(platform::OpenDisplay(error)) << error;
        ResolutionList list = FillResolutionList(*platform::OpenXrandrDisplayModes());
        int wanted = -1;
        for (size_t k = 1; k < list.items.size() && wanted < 0; ++k) {
            const DisplayMode& mode = list.modeTable[k - 1];
            if (mode.width == 1024 && mode.height == 768 && mode.refreshRate == 60) {
                wanted = int(k);
            }
        }
        ASSERT_GT(wanted, 0) << "no 1024x768 at 60 Hz in the list";
        platform::SettingsStore store(settings.path());
        ASSERT_TRUE(store.OpenKey(SettingsKey(Ondrelle()), true));
        store.WriteInteger("resolution", wanted);
        store.WriteInteger("sound", 1);
        store.WriteString("customize", "");
        store.Commit();
    }

    std::unique_ptr<Process> StartSaver() {
        auto run = std::make_unique<Process>(
            std::vector<std::string>{kSaver, "/s"},
            std::map<std::string, std::string>{{"XDG_RUNTIME_DIR", runtime.path()},
                                               {"QUINDLE_SETTINGS_DIR", settings.path()},
                                               {"QUINDLE_MESSAGE_TIMEOUT_MS", "300"}});
        return run;
    }

    // Waits for the saver window and checks the display and the window took the mode.
    void ExpectSwitched(Process& run) {
        Window window = x.WaitForWindow("Quindle, ", 30s);
        ASSERT_NE(window, 0u) << run.StandardError();
        EXPECT_EQ(CurrentMode(), "1024x768@60");
        XWindowAttributes attributes = x.Attributes(window);
        EXPECT_EQ(attributes.width, 1024);
        EXPECT_EQ(attributes.height, 768);
    }
};

}  // namespace

TEST_F(SaverModeSwitch, AKeyPressEndsTheRunAndTheDesktopModeReturns) {
    auto run = StartSaver();
    ExpectSwitched(*run);
    std::this_thread::sleep_for(500ms);
    x.PressKey("space");
    EXPECT_EQ(run->WaitForExit(15s), 0) << run->StandardError();
    EXPECT_EQ(CurrentMode(), desktopMode);
}

TEST_F(SaverModeSwitch, TerminationSignalsRestoreTheModeToo) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        auto run = StartSaver();
        ExpectSwitched(*run);
        run->Signal(signal);
        EXPECT_EQ(run->WaitForExit(15s), 0) << "signal " << signal << ": " << run->StandardError();
        EXPECT_EQ(CurrentMode(), desktopMode) << "signal " << signal;
    }
}

// The handler only records a signal, so a second one, or a stream of them, arriving while the run
// tears down cannot cut the restore short.
TEST_F(SaverModeSwitch, MoreSignalsDuringTheTeardownDoNotStopTheRestore) {
    for (auto [first, then] : {std::pair{SIGTERM, SIGTERM}, {SIGINT, SIGHUP}, {SIGHUP, SIGINT}}) {
        auto run = StartSaver();
        ExpectSwitched(*run);
        run->Signal(first);
        run->Signal(then);
        // Keep them coming until the process is gone, so that some land inside the teardown.
        const auto deadline = std::chrono::steady_clock::now() + 15s;
        while (run->Running() && std::chrono::steady_clock::now() < deadline) {
            run->Signal(then);
            std::this_thread::sleep_for(1ms);
        }
        EXPECT_EQ(run->WaitForExit(1s), 0)
            << "signals " << first << ", " << then << ": " << run->StandardError();
        EXPECT_EQ(CurrentMode(), desktopMode) << "signals " << first << ", " << then;
    }
}
