#pragma once

namespace settings {

// Makes a relative $QUINDLE_SETTINGS_DIR absolute against the current folder. Called first
// thing, while the current folder is still the one the program started in: later the program
// moves into its data folder, and a relative path would land there.
void AnchorSettingsFolder();

}  // namespace settings
