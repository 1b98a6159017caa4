#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "saver/SaverModule.h"

// The module the renderer draws, picked by the one small file the renderer links, made by the
// module's registration (cmake/Module.cmake). Its intro's clock reads `ticks` and its random
// start is fixed, so the particles fly the same way on every run.
std::unique_ptr<SaverModule> MakeRenderedModule(std::function<uint32_t()> ticks);
