/*
 * Moves values between the dialog's controls and the settings store. The resolution list has to be
 * filled before settings are loaded, because a stored index is checked against the dialog's
 * current item count.
 */
#include "shell/window/SettingsBinding.h"

#include "settings/SettingsStore.h"
#include "shell/window/Settings.h"

void FillResolutionControls(x11::DisplayModeDriver& driver, SettingsDialog& dialog,
                            ModeTable& modeTable) {
    ResolutionList list = FillResolutionList(driver);
    // Item 0, "desktop resolution", is part of the design already.
    for (size_t i = 1; i < list.items.size(); ++i) {
        // Appends in table order, which keeps item i on modeTable[i - 1]; a second call would
        // append the modes again.
        dialog.AddResolutionItem(list.items[i]);
    }
    modeTable = list.modeTable;
}

void LoadSettingsIntoDialog(SettingsDialog& dialog, SaverModule& module) {
    settings::SettingsStore store;
    // A read error leaves here before any control has changed.
    SettingsValues values = LoadSettings(store, module, dialog.ResolutionItemCount());
    dialog.SelectResolution(values.resolutionIndex);
    dialog.SetSoundChecked(values.soundChecked);
    dialog.SetCustomLines(values.customLines);
}

void SaveDialogSettings(const SettingsDialog& dialog, const SaverModule& module) {
    settings::SettingsStore store;
    SaveSettings(store, module,
                 {dialog.ResolutionIndex(), dialog.SoundChecked(), dialog.CustomLines()});
}
