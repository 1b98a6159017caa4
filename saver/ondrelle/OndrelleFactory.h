#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "saver/SaverModule.h"
#include "saver/ondrelle/Ondrelle.h"

// What this folder offers the programs that run Ondrelle. The small files that pick the module
// for each program, made by its registration (cmake/Module.cmake), call these, so nothing here
// knows which programs link it. Inline, so each program gets only the one it calls.

// Ondrelle as the savers run it, made anew on each call.
inline std::unique_ptr<SaverModule> MakeOndrelle() {
    return std::make_unique<Ondrelle>();
}

// Ondrelle as the renderer draws it: the intro's clock reads `ticks` and its random start is
// fixed, so the particles fly the same way on every run.
inline std::unique_ptr<SaverModule> MakeRenderedOndrelle(std::function<uint32_t()> ticks) {
    return std::make_unique<Ondrelle>(std::move(ticks), [] { return 1u; });
}
