#pragma once

#include <memory>

#include "saver/SaverModule.h"

// The module a program runs, made anew on each call. Each program links the one small file that
// picks it (this build's programs pick Ondrelle, test programs a module of their own); below the
// programs everything takes the module, and its name, from them.
std::unique_ptr<SaverModule> MakeChosenModule();
