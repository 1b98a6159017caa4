#pragma once

// The fixture of the tests that run the saver program itself on the test's X server.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Process.h"
#include "TempFolder.h"
#include "XClient.h"

namespace testing_support {

// Every run gets its own lock folder and settings folder, and message boxes that close by
// themselves, so runs never wait for a person.
class SaverProgramTest : public ::testing::Test {
  protected:
    // The pointer starts where a fresh server puts it, in the middle of the screen, whatever
    // the case before on the same server did with it: a dialog opens there, and a click that
    // lands on one of its buttons closes it.
    SaverProgramTest() {
        Screen* screen = DefaultScreenOfDisplay(x.display());
        x.MovePointer(WidthOfScreen(screen) / 2, HeightOfScreen(screen) / 2);
    }

    static std::string SaverPath() { return std::string(QUINDLE_BIN_DIR) + "/ondrelle"; }

    std::map<std::string, std::string> Environment() const {
        return {{"XDG_RUNTIME_DIR", runtime.path()},
                {"QUINDLE_SETTINGS_DIR", settings.path()},
                {"QUINDLE_MESSAGE_TIMEOUT_MS", "300"}};
    }

    // The saver with `args`, in the usual environment with `extra` added or changed.
    std::unique_ptr<Process> Start(std::vector<std::string> args,
                                   const std::map<std::string, std::string>& extra = {}) const {
        args.insert(args.begin(), SaverPath());
        std::map<std::string, std::string> env = Environment();
        for (const auto& [name, value] : extra) {
            env[name] = value;
        }
        return std::make_unique<Process>(args, env);
    }

    TempFolder runtime;
    TempFolder settings;
    XClient x;
};

}  // namespace testing_support
