// One full-screen saver per X display, whoever starts it and whatever its runtime folder: the
// display itself says that a saver runs on it, so a second run that the folder lock cannot keep
// out (a lock of its own elsewhere, or none) still ends as a second instance does, and never
// takes the first one's mode for the desktop's.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "SaverModeSwitchRuns.h"
#include "tests/support/Files.h"
#include "tests/support/TempFolder.h"

using mode_switch::AsUser;
using mode_switch::CurrentMode;
using mode_switch::SaverModeSwitch;
using mode_switch::WaitFor;
using testing_support::TempFolder;
using namespace std::chrono_literals;

namespace {

// What keeps the second run's folder lock from seeing the first run's.
enum class SecondRun {
    OtherRuntimeFolder,  // XDG_RUNTIME_DIR names another folder
    FolderOutOfInodes,   // its runtime folder can hold no new file, so it has no lock
    PlantedFolder,       // no XDG_RUNTIME_DIR, and another user made /tmp/quindle-UID first
};

struct SecondRunCase {
    const char* what;
    SecondRun second;
    const char* line;  // the one line the second run writes, or "" for none
};

const SecondRunCase kSecondRuns[] = {
    {"another runtime folder", SecondRun::OtherRuntimeFolder, ""},
    {"a runtime folder out of inodes", SecondRun::FolderOutOfInodes,
     "Quindle: running without the single-instance lock: "},
    {"a runtime folder planted by another user", SecondRun::PlantedFolder,
     "Quindle: running without the single-instance lock: /tmp/quindle-65534 belongs to user 0"},
};

}  // namespace

// Each second run, started while the first shows the picked mode, ends at once; the first ends
// by a key (and a second key, which the second run would have taken) or by SIGTERM to both, and
// the desktop's mode is back.
TEST_F(SaverModeSwitch, ASecondRunWithALockOfItsOwnFindsTheDisplayTaken) {
    for (const SecondRunCase& c : kSecondRuns) {
        for (bool byKeys : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (byKeys ? ", ended by keys" : ", ended by SIGTERM"));
            auto first = StartSaver();
            ExpectSwitched(*first);
            std::map<std::string, std::string> env = Environment();
            std::vector<std::string> wrapper;
            TempFolder otherFolder;
            std::unique_ptr<mode_switch::TmpfsMount> full;
            std::unique_ptr<mode_switch::PlantedFolder> planted;
            switch (c.second) {
                case SecondRun::OtherRuntimeFolder:
                    env["XDG_RUNTIME_DIR"] = otherFolder.path();
                    break;
                case SecondRun::FolderOutOfInodes:
                    // No inode left for a new file.
                    full = std::make_unique<mode_switch::TmpfsMount>(otherFolder.File("full"),
                                                                     "nr_inodes=1,mode=0700");
                    env["XDG_RUNTIME_DIR"] = otherFolder.File("full");
                    break;
                case SecondRun::PlantedFolder:
                    planted = std::make_unique<mode_switch::PlantedFolder>();
                    env["XDG_RUNTIME_DIR"] = "";
                    env["HOME"] = settings.path();
                    ASSERT_EQ(testing_support::HandToNobody(settings.path()), "");
                    wrapper = AsUser(65534);
                    break;
            }
            auto second = StartSaver(env, wrapper);
            EXPECT_EQ(second->WaitForExit(15s), 0) << "the second run is up";
            const std::string error = second->StandardError();
            if (c.line[0] == '\0') {
                EXPECT_EQ(error, "");
            } else {
                EXPECT_EQ(error.rfind(c.line, 0), 0u) << error;
                EXPECT_EQ(error.find('\n'), error.size() - 1) << "more than one line: " << error;
            }
            EXPECT_TRUE(first->Running()) << first->StandardError();
            EXPECT_EQ(CurrentMode(), "1024x768@60");
            if (byKeys) {
                std::this_thread::sleep_for(300ms);
                x.PressKey("space");
                EXPECT_EQ(first->WaitForExit(15s), 0) << first->StandardError();
                x.PressKey("space");
                EXPECT_EQ(second->WaitForExit(15s), 0);
            } else {
                first->Signal(SIGTERM);
                EXPECT_EQ(first->WaitForExit(15s), 0) << first->StandardError();
                second->Signal(SIGTERM);
                second->WaitForExit(15s);
            }
            const bool back = WaitFor([&] { return CurrentMode() == desktopMode; }, 2s);
            EXPECT_TRUE(back) << CurrentMode();
            if (!back) {
                return;  // the next run would take the wrong mode for the desktop's
            }
        }
    }
}
