#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "saver/SaverModule.h"
#include "tests/support/TestModule.h"

// What the test module's folder offers its programs, as every module's folder does: their pick
// files, made by the module's registration (cmake/Module.cmake), call these.

// The test module, made anew on each call.
inline std::unique_ptr<SaverModule> MakeTestmodule() {
    return std::make_unique<shell_test::TestModule>();
}

// The test module as the renderer draws it: it fills its effect's frames with one colour, so the
// picture shows whose frame it is. It has no intro to step.
std::unique_ptr<SaverModule> MakeRenderedTestmodule(std::function<uint32_t()> ticks);
