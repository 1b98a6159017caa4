// The settings window as a person uses it: real clicks and keys on the test X server, the key
// file on disk, the link through a stand-in for xdg-open.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "saver/ondrelle/Ondrelle.h"
#include "settings/SettingsStore.h"
#include "shell/window/Settings.h"
#include "tests/support/Process.h"
#include "tests/support/SaverProgramTest.h"
#include "tests/support/TempFolder.h"
#include "tests/support/XClient.h"

using namespace std::chrono_literals;
using testing_support::Process;
using testing_support::TempFolder;
using testing_support::XClient;

namespace {

const char* kCaption = "Ondrelle Screensaver Settings";

// The link opens through a stand-in for xdg-open in `fakeBin`.
class SettingsWindow : public testing_support::SaverProgramTest {
  protected:
    TempFolder fakeBin;

    // Starts /c and waits for its window.
    Window Open(std::unique_ptr<Process>& run) {
        run = Start({"/c"}, {{"PATH", fakeBin.path() + ":/usr/bin:/bin"}});
        Window window = x.WaitForWindow(kCaption, 10s);
        EXPECT_NE(window, 0u) << run->StandardError();
        std::this_thread::sleep_for(300ms);
        return window;
    }

    // A click at a point of the window's client area, and time for the dialog to take it.
    void ClickAt(Window window, int cx, int cy) {
        x.ClickAt(window, cx, cy);
        std::this_thread::sleep_for(200ms);
    }

    std::optional<int32_t> StoredResolution() {
        settings::SettingsStore store(settings.path());
        if (!store.KeyExists(SettingsKey(Ondrelle())) ||
            !store.OpenKeyReadOnly(SettingsKey(Ondrelle()))) {
            return std::nullopt;
        }
        return store.ReadInteger("resolution");
    }
    std::optional<int32_t> StoredSound() {
        settings::SettingsStore store(settings.path());
        if (!store.OpenKeyReadOnly(SettingsKey(Ondrelle()))) {
            return std::nullopt;
        }
        return store.ReadInteger("sound");
    }
};

// The OK button of the 180-pixel-high window sits at (200, 132), 75 x 25.
constexpr int kOkX = 200 + 37;
constexpr int kOkY = 132 + 12;

}  // namespace

TEST_F(SettingsWindow, ShowsTheHardwareBoxAndTheOkButtonWhereTheDesignPutsThem) {
    std::unique_ptr<Process> run;
    Window window = Open(run);
    ASSERT_NE(window, 0u);
    const unsigned long black = 0x000000;
    // The panel covers the black window everywhere; the group box's frame runs along y = 14
    // and x = 8, and the OK button's edges stand out from the panel around it.
    unsigned long panel = x.PixelAt(window, 4, 120);
    EXPECT_NE(panel, black);
    // The caption covers the frame's top edge at its left; check the part right of it.
    for (int px = 130; px < 270; px += 10) {
        EXPECT_TRUE(x.PixelAt(window, px, 14) != panel || x.PixelAt(window, px, 15) != panel)
            << "no frame at " << px << ",14";
    }
    for (int py = 20; py < 90; py += 10) {
        EXPECT_TRUE(x.PixelAt(window, 8, py) != panel || x.PixelAt(window, 9, py) != panel)
            << "no frame at 8," << py;
    }
    int buttonEdges = 0;
    for (int px = 205; px < 270; px += 5) {
        buttonEdges += x.PixelAt(window, px, 132) != panel || x.PixelAt(window, px, 156) != panel;
    }
    EXPECT_GT(buttonEdges, 10);
    EXPECT_EQ(x.PixelAt(window, 190, 144), panel);
    run->Signal(SIGTERM);
    EXPECT_EQ(run->WaitForExit(10s), 0);
}

TEST_F(SettingsWindow, OkStoresTheChosenModeAndTheNextRunShowsIt) {
    std::unique_ptr<Process> run;
    Window window = Open(run);
    ASSERT_NE(window, 0u);
    // Open the list with its arrow, walk to the item below "desktop resolution", take it.
    ClickAt(window, 72 + 193 - 8, 32 + 10);
    x.PressKey("Down");
    x.PressKey("Down");
    x.PressKey("Return");
    std::this_thread::sleep_for(200ms);
    ClickAt(window, kOkX, kOkY);
    ASSERT_EQ(run->WaitForExit(10s), 0) << run->StandardError();
    EXPECT_EQ(StoredResolution(), 1);

    EXPECT_EQ(StoredSound(), 1);  // the designed state: checked

    // The next run loads the choice into the list; OK then stores the same index again, and the
    // hidden sound box keeps the value it loaded.
    settings::SettingsStore store(settings.path());
    ASSERT_TRUE(store.OpenKey(SettingsKey(Ondrelle()), false));
    store.WriteInteger("sound", 0);
    store.Commit();
    window = Open(run);
    ClickAt(window, kOkX, kOkY);
    ASSERT_EQ(run->WaitForExit(10s), 0) << run->StandardError();
    EXPECT_EQ(StoredResolution(), 1);
    EXPECT_EQ(StoredSound(), 0);
}

// Text typed into the list's field that is no item's text selects nothing: OK stores -1.
TEST_F(SettingsWindow, TypedTextThatIsNoItemStoresMinusOne) {
    std::unique_ptr<Process> run;
    Window window = Open(run);
    ASSERT_NE(window, 0u);
    ClickAt(window, 72 + 150, 32 + 10);
    x.PressKey("End");
    for (const char* key : {"x", "y", "z"}) {
        x.PressKey(key);
    }
    std::this_thread::sleep_for(200ms);
    ClickAt(window, kOkX, kOkY);
    ASSERT_EQ(run->WaitForExit(10s), 0) << run->StandardError();
    EXPECT_EQ(StoredResolution(), -1);
}

// A save that fails says why and loses nothing: the window stays open with the user's choices.
TEST_F(SettingsWindow, AFailedSaveShowsItsMessageAndTheWindowStaysOpen) {
    // A plain file where the key's folder must go.
    std::ofstream(settings.path() + "/SOFTWARE") << "in the way\n";
    std::unique_ptr<Process> run;
    Window window = Open(run);
    ASSERT_NE(window, 0u);
    ClickAt(window, kOkX, kOkY);
    std::this_thread::sleep_for(1s);  // the message box closes itself after 300 ms
    EXPECT_TRUE(run->Running());
    EXPECT_EQ(x.FindWindow(kCaption), window);
    const std::string error = run->StandardError();
    EXPECT_NE(error.find("Quindle: Failed to set data for 'resolution'"), std::string::npos)
        << error;
    run->Signal(SIGTERM);
    EXPECT_EQ(run->WaitForExit(10s), 0);
    EXPECT_EQ(StoredResolution(), std::nullopt);
}

TEST_F(SettingsWindow, ClosingAnyOtherWaySavesNothing) {
    std::unique_ptr<Process> run;
    Window window = Open(run);
    ASSERT_NE(window, 0u);
    x.PressKey("Escape");
    EXPECT_EQ(run->WaitForExit(10s), 0);
    EXPECT_EQ(StoredResolution(), std::nullopt);
}

TEST_F(SettingsWindow, TheLinkHandsTheAddressToTheOpenerAsOneArgumentAndCloses) {
    std::string record = fakeBin.path() + "/arguments";
    {
        std::ofstream opener(fakeBin.path() + "/xdg-open");
        opener << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " << record
               << ".tmp && mv " << record << ".tmp " << record << "\n";
    }
    chmod((fakeBin.path() + "/xdg-open").c_str(), 0755);
    std::unique_ptr<Process> run;
    Window window = Open(run);
    ASSERT_NE(window, 0u);
    ClickAt(window, 140, 180 - 8);
    EXPECT_EQ(run->WaitForExit(10s), 0);
    std::string arguments;
    for (int i = 0; i < 50 && arguments.empty(); ++i) {
        std::this_thread::sleep_for(100ms);
        std::ifstream in(record);
        std::getline(in, arguments, '\0');
    }
    EXPECT_EQ(arguments, std::string(QUINDLE_WEB_ADDRESS) + "\n");
    EXPECT_EQ(StoredResolution(), std::nullopt);
}
