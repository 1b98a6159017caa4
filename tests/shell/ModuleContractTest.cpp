// The shell's paths for a module other than this build's, through the module contract: the frame
// loop's adapter, the settings and the settings window.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fltk/Application.h"
#include "saver/ondrelle/Ondrelle.h"
#include "shell/FrameLoop.h"
#include "shell/ModuleTurns.h"
#include "shell/window/MainWindow.h"
#include "shell/window/Settings.h"
#include "shell/window/SettingsDialog.h"
#include "tests/support/Files.h"
#include "tests/support/GlView.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestModule.h"

namespace {

using Calls = std::vector<std::string>;
using shell_test::TestModule;
using testing_support::GlWindow;
using testing_support::ScopedEnv;
using testing_support::TempFolder;

TEST(ModuleTurns, TheFrameLoopRunsTheModulesIntroThenItsEffectInTheGivenView) {
    ASSERT_TRUE(testing_support::HaveDisplay()) << "these tests need X";
    GlWindow gl;
    Calls calls;
    // The module and the two callbacks write into the same list, so the order across both sides
    // can be compared. The list must outlive the turns, which hold it by reference.
    TestModule module;
    module.calls = &calls;
    ModuleTurns turns(
        module, gl.view, [&calls] { calls.push_back("focus"); },
        [&calls] { calls.push_back("shown"); });
    ShellState state;
    for (int turn = 0; turn < 4; ++turn) {
        SaverIdleTurn(state, turns);
    }
    // Four turns cover two intro pictures and two effect frames. "shown" follows each intro
    // picture but no effect frame, and the focus is taken before the intro is set up.
    EXPECT_EQ(calls, (Calls{"focus", "InitIntro", "intro", "shown", "intro", "shown", "AfterIntro",
                            "frame", "frame"}));
    // Comparing addresses shows that the intro drew in this very view, not in another one.
    EXPECT_EQ(module.introView, &gl.view);
}

class ModuleSettingsTest : public ::testing::Test {
  protected:
    // Members are built in this order and destroyed in reverse, so the folder must come first: the
    // two below take its path.
    TempFolder folder_;
    ScopedEnv settingsDir_{"QUINDLE_SETTINGS_DIR", folder_.path()};
    settings::SettingsStore store_{folder_.path()};
    TestModule module_;
};

TEST_F(ModuleSettingsTest, KeyDefaultsAndCustomisationAreTheModules) {
    EXPECT_EQ(SettingsKey(module_), "SOFTWARE\\morvanta\\Testmodule");
    const StringList defaults = {"// speed of the test", "speed=3"};

    // No key yet: the module's default lines, which it then reads once.
    EXPECT_EQ(LoadSettings(store_, module_, 5).customLines, defaults);
    // One entry in the outer list stands for one hand-over of lines, so this checks the count as
    // well as the text.
    EXPECT_EQ(module_.applied, (std::vector<StringList>{defaults}));

    SaveSettings(store_, module_, {1, false, {"speed=5", "colour blue"}});
    // The backslashes of the key become folders below the settings folder, and its last part names
    // the .conf file.
    EXPECT_TRUE(testing_support::Exists(folder_.path() + "/SOFTWARE/morvanta/Testmodule.conf"));
    // Without this the defaults from the first load would still be listed, and the comparison
    // below would fail.
    module_.applied.clear();
    const SettingsValues loaded = LoadSettings(store_, module_, 5);
    EXPECT_EQ(loaded.customLines, (StringList{"speed=5", "colour blue"}));
    EXPECT_EQ(module_.applied, (std::vector<StringList>{loaded.customLines}));

    // Stored lines that are empty give the module's defaults again.
    SaveSettings(store_, module_, {1, false, {}});
    module_.applied.clear();
    EXPECT_EQ(LoadSettings(store_, module_, 5).customLines, defaults);
    EXPECT_EQ(module_.applied, (std::vector<StringList>{defaults}));
}

TEST(ModuleSettingsWindow, TheModulesOptionsAndSoundDecideTheBoxesAndTheHeight) {
    ASSERT_TRUE(testing_support::HaveDisplay()) << "these tests need X";
    TempFolder folder;
    // A fresh folder holds no stored settings, so the window starts from each module's defaults.
    ScopedEnv settingsDir("QUINDLE_SETTINGS_DIR", folder.path());
    struct Case {
        SaverModule* module;
        bool customBox;
        bool sound;
        int height;
    };
    Ondrelle ondrelle;
    TestModule withOptions;
    TestModule soundOnly;
    soundOnly.hasCustomOptions = false;
    // Only the custom box adds height: 352 with it, 180 without, whether or not the module has
    // sound.
    const Case cases[] = {
        {&ondrelle, false, false, 180},
        {&withOptions, true, true, 352},
        {&soundOnly, false, true, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.module->SaverName() << " " << c.module->HasSound());
        // Declared before the window, so that it is destroyed after it in each pass.
        fltk::Application application;
        const char* const argv[] = {"ondrelle", "/c"};
        MainWindow form(application, *c.module, 2, argv);
        EXPECT_EQ(form.state().settingsMode, 1);
        EXPECT_EQ(form.dialog().CustomBoxShown(), c.customBox);
        EXPECT_EQ(form.dialog().SoundShown(), c.sound);
        EXPECT_EQ(form.ClientHeight(), c.height);
    }
    // The module outlives its window, so its record can be read here: one window handed over the
    // default lines exactly once.
    EXPECT_EQ(withOptions.applied, (std::vector<StringList>{{"// speed of the test", "speed=3"}}));
}

}  // namespace
