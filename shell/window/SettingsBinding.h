#pragma once

#include "shell/window/ResolutionList.h"
#include "shell/window/SettingsDialog.h"
#include "x11/DisplayModes.h"

// Between the dialog's controls and the settings underneath them.

// Adds the display modes to the resolution list and fills the table behind it.
void FillResolutionControls(x11::DisplayModeDriver& driver, SettingsDialog& dialog,
                            ModeTable& modeTable);

class SaverModule;

// Loads the module's stored settings into the controls; throws the store's read errors.
void LoadSettingsIntoDialog(SettingsDialog& dialog, SaverModule& module);

// Stores the controls' values; throws "Failed to set data for '<name>'".
void SaveDialogSettings(const SettingsDialog& dialog, const SaverModule& module);
