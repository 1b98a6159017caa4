#pragma once

#include <memory>

#include "saver/SaverModule.h"

// The module a program runs, made anew on each call. Each program links the one small file that
// picks it, made by the module's registration (cmake/Module.cmake) from the factory its folder
// offers; below the programs everything takes the module, and its name, from them.
std::unique_ptr<SaverModule> MakeChosenModule();
