#pragma once

// The contract between the shell and the one saver module linked into this build. The shell
// calls these by name; `Saver` (Saver.h) is the running effect.

#include <string>

#include "base/StringList.h"
#include "base/HardwareRequirements.h"

std::string SaverName();
bool WantsScreenshot();
bool NeedsDataFile();
bool HasCustomOptions();
bool HasSound();

// Fills the numeric minima; may append extension names.
void DefaultRequirements(HardwareRequirements& requirements);

// Replaces the customisation lines with the module's defaults.
void DefaultCustomization(StringList& lines);

// Lets the module read its customisation; called once per start, after loading.
void ApplyCustomization(StringList& lines);

// Runs once, right before the first effect frame: sets the additive blending the effect expects.
void AfterIntro();
