// A saver run that asks for another display mode, on an X server that can really switch:
// the display changes for the run and comes back however the run ends.

#include <gtest/gtest.h>
#include <signal.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "SaverModeSwitchRuns.h"
#include "saver/ondrelle/Ondrelle.h"
#include "settings/SettingsStore.h"
#include "shell/window/ResolutionList.h"
#include "shell/window/Settings.h"
#include "system/RuntimeFolder.h"
#include "tests/support/Files.h"
#include "tests/support/PickedResolution.h"
#include "tests/support/Process.h"
#include "tests/support/SaverProgramTest.h"
#include "tests/support/XClient.h"
#include "x11/ModeRecord.h"
#include "x11/XDisplay.h"

using namespace std::chrono_literals;
using mode_switch::Alive;
using mode_switch::CurrentMode;
using mode_switch::SaverModeSwitch;
using mode_switch::WaitFor;
using testing_support::ChildProcessesOf;
using testing_support::Process;
using testing_support::ReadCommand;

namespace {

// The rate xrandr marks as current, as it prints it ("59.94"); "" when none is marked.
std::string CurrentRate() {
    const std::string listing = ReadCommand("xrandr --current");
    const size_t star = listing.find('*');
    if (star == std::string::npos) {
        return "";
    }
    const size_t start = listing.rfind(' ', star) + 1;
    return listing.substr(start, star - start);
}

// Stops the run first, so that it cannot see its guardian go and restore, then kills both: the
// record file is all that is left of the switch.
void KillRunWithItsGuardian(Process& run) {
    const std::vector<pid_t> guardians = ChildProcessesOf(run.pid());
    ASSERT_EQ(guardians.size(), 1u) << "the run has no guardian";
    run.Signal(SIGSTOP);
    kill(guardians[0], SIGKILL);
    ASSERT_TRUE(WaitFor([&] { return !Alive(guardians[0]); }, 2s));
    run.Signal(SIGKILL);
    run.WaitForExit(10s);
    std::this_thread::sleep_for(300ms);
    ASSERT_EQ(CurrentMode(), "1024x768@60") << "nothing was left to restore";
}

// The saver's mode as the record in the runtime folder names it, for xrandr's --mode.
std::string RecordedModeId(const std::string& runtimeFolder) {
    const std::optional<x11::ModeRecord> record =
        x11::ReadModeRecord(runtimeFolder + "/display-mode@" + sys::DisplayFileKey() + ".record");
    if (!record) {
        return "";
    }
    char id[32];
    std::snprintf(id, sizeof id, "0x%llx", static_cast<unsigned long long>(record->setMode));
    return id;
}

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

// However the run dies (a kill that cannot be caught, a crash, an abort) its guardian gives the
// desktop its mode back within two seconds, and ends.
TEST_F(SaverModeSwitch, TheDesktopModeComesBackAfterAnyDeath) {
    constexpr int kRunsPerSignal = 10;
    int runs = 0;
    int restored = 0;
    std::chrono::milliseconds slowest{0};
    for (int signal : {SIGKILL, SIGSEGV, SIGABRT}) {
        for (int n = 0; n < kRunsPerSignal; ++n) {
            auto run = StartSaver();
            ASSERT_TRUE(WaitFor([] { return CurrentMode() == "1024x768@60"; }, 30s))
                << run->StandardError();
            const std::vector<pid_t> guardians = ChildProcessesOf(run->pid());
            ASSERT_EQ(guardians.size(), 1u) << "the run has no guardian";
            const auto killed = std::chrono::steady_clock::now();
            run->Signal(signal);
            ++runs;
            EXPECT_EQ(run->WaitForExit(10s), 128 + signal) << run->StandardError();
            const bool back = WaitFor([&] { return CurrentMode() == desktopMode; }, 2s);
            EXPECT_TRUE(back) << "signal " << signal << ", run " << n << ": " << CurrentMode();
            if (back) {
                ++restored;
                slowest = std::max(slowest, std::chrono::duration_cast<std::chrono::milliseconds>(
                                                std::chrono::steady_clock::now() - killed));
            }
            EXPECT_TRUE(WaitFor([&] { return !Alive(guardians[0]); }, 2s))
                << "the guardian " << guardians[0] << " is still there";
            if (!back) {
                return;  // the next run would take the wrong mode for the desktop's
            }
        }
    }
    std::cout << "deaths: " << runs << ", modes restored: " << restored
              << ", slowest restore: " << slowest.count() << " ms\n";
}

// When the guardian dies with the run, the record of the desktop's mode is left in the runtime
// folder: the next run restores from it first, so it does not take the saver's mode for the
// desktop's and "restore" to that.
TEST_F(SaverModeSwitch, WhenTheGuardianDiesTooTheNextRunStillKnowsTheDesktopMode) {
    {
        auto run = StartSaver();
        ASSERT_TRUE(WaitForTheSwitch()) << run->StandardError();
        KillRunWithItsGuardian(*run);
    }
    auto next = StartSaver();
    ExpectSwitched(*next);
    std::this_thread::sleep_for(500ms);
    x.PressKey("space");
    EXPECT_EQ(next->WaitForExit(15s), 0) << next->StandardError();
    EXPECT_EQ(CurrentMode(), desktopMode);
}

// A record outlives a run that died with its guardian, but the switch it records is the saver's
// only until the display is set again: once the user has put the desktop's mode back by hand and
// later chosen the saver's mode for the desktop, the next run, one in the desktop's mode, drops
// the record with a line instead of "restoring" a mode the user left.
TEST_F(SaverModeSwitch, AStaleRecordDoesNotUndoTheUsersLaterChoice) {
    std::string modeId;
    {
        auto run = StartSaver();
        ASSERT_TRUE(WaitForTheSwitch()) << run->StandardError();
        modeId = RecordedModeId(runtime.path());
        ASSERT_NE(modeId, "") << "no record of the switch";
        KillRunWithItsGuardian(*run);
    }
    ReadCommand("xrandr -s 1280x1024");
    ASSERT_EQ(CurrentMode(), desktopMode);
    ReadCommand("xrandr --output DUMMY0 --mode " + modeId);
    ASSERT_EQ(CurrentMode(), "1024x768@60");
    {
        settings::SettingsStore store(settings.path());
        ASSERT_TRUE(store.OpenKey(SettingsKey(Ondrelle()), true));
        store.WriteInteger("resolution", 0);
        store.Commit();
    }
    auto next = StartSaver();
    const Window window = x.WaitForWindow("Quindle, ", 30s);
    ASSERT_NE(window, 0u) << next->StandardError();
    EXPECT_EQ(CurrentMode(), "1024x768@60") << "the record undid the user's choice";
    const std::string error = next->StandardError();
    EXPECT_NE(error.find("Quindle: the display was set again after the saver's switch that "),
              std::string::npos)
        << error;
    EXPECT_EQ(RecordedModeId(runtime.path()), "") << "the record is still there";
    x.PressKey("space");
    EXPECT_EQ(next->WaitForExit(15s), 0) << next->StandardError();
    EXPECT_EQ(CurrentMode(), "1024x768@60");
    ReadCommand("xrandr -s 1280x1024");
}

// A mode the user picked while the saver ran is theirs: the guardian restores only while the
// display still shows the mode the run set, and the run's switch is the last that set it.
TEST_F(SaverModeSwitch, AModeTheUserChoseMeanwhileStays) {
    struct Case {
        const char* what;
        std::vector<std::string> commands;  // "MODE" stands for the saver's mode's id
        const char* userMode;
    };
    const Case kCases[] = {
        {"another mode", {"xrandr -s 800x600"}, "800x600@60"},
        {"the desktop's mode, then the saver's again",
         {"xrandr -s 1280x1024", "xrandr --output DUMMY0 --mode MODE"},
         "1024x768@60"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        auto run = StartSaver();
        ASSERT_TRUE(WaitForTheSwitch()) << run->StandardError();
        const std::string modeId = RecordedModeId(runtime.path());
        for (std::string command : c.commands) {
            if (command.find("MODE") != std::string::npos) {
                command.replace(command.find("MODE"), 4, modeId);
            }
            ReadCommand(command);
        }
        ASSERT_EQ(CurrentMode(), c.userMode);
        const std::vector<pid_t> guardians = ChildProcessesOf(run->pid());
        ASSERT_EQ(guardians.size(), 1u);
        run->Signal(SIGKILL);
        run->WaitForExit(10s);
        EXPECT_TRUE(WaitFor([&] { return !Alive(guardians[0]); }, 2s));
        EXPECT_EQ(CurrentMode(), c.userMode);
        ReadCommand("xrandr -s 1280x1024");
        ASSERT_EQ(CurrentMode(), desktopMode);
    }
}

// The display lists 1024x768 at 60.00 Hz and at 59.94 Hz, two items that read the same. Picking
// either in the settings window stores that very item, and the saver run sets that very mode.
TEST_F(SaverModeSwitch, EachOfTwoItemsThatReadTheSameIsStoredAndSetAsItself) {
    const ResolutionList list = FillResolutionList(*x11::OpenXrandrDisplayModes());
    std::vector<int> twins;
    for (size_t k = 1; k < list.items.size(); ++k) {
        if (list.modeTable[k - 1] == DisplayMode{1024, 768, 32, 60}) {
            twins.push_back(int(k));
        }
    }
    ASSERT_EQ(twins.size(), 2u);
    ASSERT_EQ(list.items[size_t(twins[0])], list.items[size_t(twins[1])]);
    std::vector<std::string> rates;
    for (int item : {twins[1], twins[0]}) {
        SCOPED_TRACE("item " + std::to_string(item));
        {
            Process dialog({SaverPath(), "/c"}, Environment());
            Window window = x.WaitForWindow("Ondrelle Screensaver Settings", 10s);
            ASSERT_NE(window, 0u) << dialog.StandardError();
            std::this_thread::sleep_for(300ms);
            // Open the list with its arrow, walk down to the item, take it, then OK.
            auto clickAt = [&](int cx, int cy) {
                x.ClickAt(window, cx, cy);
                std::this_thread::sleep_for(200ms);
            };
            clickAt(72 + 193 - 8, 32 + 10);
            for (int step = 0; step <= item; ++step) {
                x.PressKey("Down");
            }
            x.PressKey("Return");
            std::this_thread::sleep_for(200ms);
            clickAt(200 + 37, 132 + 12);
            ASSERT_EQ(dialog.WaitForExit(10s), 0) << dialog.StandardError();
        }
        {
            settings::SettingsStore store(settings.path());
            ASSERT_TRUE(store.OpenKeyReadOnly(SettingsKey(Ondrelle())));
            EXPECT_EQ(store.ReadInteger("resolution"), item);
        }
        auto run = StartSaver();
        ExpectSwitched(*run);
        rates.push_back(CurrentRate());
        x.PressKey("space");
        EXPECT_EQ(run->WaitForExit(15s), 0) << run->StandardError();
        EXPECT_EQ(CurrentMode(), desktopMode);
    }
    // The later item is the one the display lists second; each run showed its own rate.
    EXPECT_NE(rates[0], rates[1]);
    for (const std::string& rate : rates) {
        EXPECT_TRUE(rate == "60.00" || rate == "59.94") << rate;
    }
}

namespace {

// What keeps a run from keeping the record of the desktop's mode in a file.
enum class RecordTrouble {
    PlantedFolder,   // no XDG_RUNTIME_DIR, and another user made /tmp/quindle-UID first
    SharedFolder,    // XDG_RUNTIME_DIR=/tmp, which every user may write to
    FolderInTheWay,  // a folder where the record file goes
    FullFileSystem,  // the runtime folder's file system has no room left
};

struct TroubleCase {
    const char* what;
    RecordTrouble trouble;
    const char* cause;  // what the run's line on standard error gives as the reason
};

// clang-format off
const TroubleCase kTroubles[] = {
    {"a runtime folder planted by another user", RecordTrouble::PlantedFolder,
     ": /tmp/quindle-65534 belongs to user 0"},
    {"the runtime folder is /tmp", RecordTrouble::SharedFolder,
     ": /tmp may be written by other users"},
    {"a folder where the record goes", RecordTrouble::FolderInTheWay, ": Is a directory"},
    {"a full file system", RecordTrouble::FullFileSystem, ": No space left on device"},
};
// clang-format on

// A file system of its own at `path`, as small as can be and filled to the last byte.
class FullFileSystem {
  public:
    explicit FullFileSystem(const std::string& path) : mount_(path, "size=64k,mode=0700") {
        const int fd = open((path + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        char block[4096] = {};
        for (size_t size : {sizeof block, size_t(1)}) {
            while (write(fd, block, size) > 0) {
            }
        }
        close(fd);
    }

  private:
    mode_switch::TmpfsMount mount_;
};

}  // namespace

// The guardian learns the desktop's mode from the run itself: whatever keeps the record file
// from being written, the run says so in a line, and a kill still gives the desktop its mode
// back.
TEST_F(SaverModeSwitch, WithoutARecordFileTheGuardianStillRestoresTheMode) {
    for (const TroubleCase& c : kTroubles) {
        SCOPED_TRACE(c.what);
        std::map<std::string, std::string> env = Environment();
        bool asNobody = false;
        std::unique_ptr<mode_switch::PlantedFolder> planted;
        std::unique_ptr<FullFileSystem> full;
        switch (c.trouble) {
            case RecordTrouble::PlantedFolder:
                planted = std::make_unique<mode_switch::PlantedFolder>();
                env["XDG_RUNTIME_DIR"] = "";
                env["HOME"] = settings.path();
                ASSERT_EQ(testing_support::HandToNobody(settings.path()), "");
                asNobody = true;
                break;
            case RecordTrouble::SharedFolder:
                env["XDG_RUNTIME_DIR"] = "/tmp";
                break;
            case RecordTrouble::FolderInTheWay:
                ASSERT_EQ(
                    mkdir((runtime.path() + "/display-mode@" + sys::DisplayFileKey() + ".record")
                              .c_str(),
                          0700),
                    0);
                break;
            case RecordTrouble::FullFileSystem:
                full = std::make_unique<FullFileSystem>(runtime.path() + "/full");
                env["XDG_RUNTIME_DIR"] = runtime.path() + "/full";
                break;
        }
        auto run =
            StartSaver(env, asNobody ? mode_switch::AsUser(65534) : std::vector<std::string>{});
        ASSERT_TRUE(WaitFor([] { return CurrentMode() == "1024x768@60"; }, 30s))
            << run->StandardError();
        const std::vector<pid_t> guardians = ChildProcessesOf(run->pid());
        ASSERT_EQ(guardians.size(), 1u) << "the run has no guardian";
        const std::string error = run->StandardError();
        const size_t line = error.find("Quindle: cannot keep the display mode record");
        ASSERT_NE(line, std::string::npos) << error;
        EXPECT_NE(error.substr(line, error.find('\n', line) - line).find(c.cause),
                  std::string::npos)
            << error;
        run->Signal(SIGKILL);
        EXPECT_EQ(run->WaitForExit(10s), 128 + SIGKILL) << run->StandardError();
        const bool back = WaitFor([&] { return CurrentMode() == desktopMode; }, 2s);
        EXPECT_TRUE(back) << CurrentMode();
        EXPECT_TRUE(WaitFor([&] { return !Alive(guardians[0]); }, 2s))
            << "the guardian " << guardians[0] << " is still there";
        if (!back) {
            return;  // the next run would take the wrong mode for the desktop's
        }
    }
}

// One display under two names is one display: the second run is refused by the first's lock,
// and the desktop's mode comes back when the first ends, by a key or by a kill.
TEST_F(SaverModeSwitch, TheSameDisplayUnderAnotherNameIsRefused) {
    const std::string display = std::getenv("DISPLAY");
    ASSERT_EQ(display.rfind(":", 0), 0u) << display;
    for (int signal : {0, SIGKILL}) {
        SCOPED_TRACE(signal == 0 ? "ended by a key" : "killed");
        auto first = StartSaver();
        ExpectSwitched(*first);
        std::map<std::string, std::string> env = Environment();
        env["DISPLAY"] = "unix" + display + ".0";
        auto second = StartSaver(env);
        EXPECT_EQ(second->WaitForExit(15s), 0)
            << "the second run is up: " << second->StandardError();
        EXPECT_EQ(second->StandardError(), "");
        EXPECT_TRUE(first->Running()) << first->StandardError();
        EXPECT_EQ(CurrentMode(), "1024x768@60");
        if (signal == 0) {
            x.PressKey("space");
            EXPECT_EQ(first->WaitForExit(15s), 0) << first->StandardError();
        } else {
            first->Signal(signal);
            EXPECT_EQ(first->WaitForExit(10s), 128 + signal) << first->StandardError();
        }
        const bool back = WaitFor([&] { return CurrentMode() == desktopMode; }, 2s);
        EXPECT_TRUE(back) << CurrentMode();
        if (!back) {
            return;
        }
    }
}
