#include "shell/window/Settings.h"

#include "base/CommaText.h"
#include "saver/SaverModule.h"

namespace {

// Closes the key however the load or save ends; uncommitted writes are dropped.
class OpenKeyGuard {
  public:
    explicit OpenKeyGuard(settings::SettingsStore& store) : store_(store) {}
    ~OpenKeyGuard() { store_.CloseKey(); }
    OpenKeyGuard(const OpenKeyGuard&) = delete;
    OpenKeyGuard& operator=(const OpenKeyGuard&) = delete;

  private:
    settings::SettingsStore& store_;
};

}  // namespace

std::string SettingsKey(const SaverModule& module) {
    return "SOFTWARE\\morvanta\\" + module.SaverName();
}

SettingsValues LoadSettings(settings::SettingsStore& store, SaverModule& module,
                            int resolutionItemCount) {
    const std::string key = SettingsKey(module);
    SettingsValues values;
    {
        OpenKeyGuard guard(store);
        // A FIFO or a device in the file's place is reported as a damaged file is; a key that
        // this user may read but not change counts as absent.
        store.CheckKeyFileKind(key);
        if (store.KeyExists(key)) {
            // Should the key vanish in between, the first read reports it.
            store.OpenKeyReadOnly(key);
            int32_t index = store.ReadInteger("resolution");
            values.resolutionIndex = index >= 0 && index < resolutionItemCount ? index : -1;
            values.soundChecked = store.ReadInteger("sound") != 0;
            values.customLines = FromCommaText(store.ReadString("customize"));
        } else {
            values.resolutionIndex = 0;
            module.DefaultCustomization(values.customLines);
        }
    }
    if (values.customLines.empty()) {
        module.DefaultCustomization(values.customLines);
    }
    module.ApplyCustomization(values.customLines);
    return values;
}

void SaveSettings(settings::SettingsStore& store, const SaverModule& module,
                  const SettingsValues& values) {
    OpenKeyGuard guard(store);
    // A key that cannot be opened shows up as the first write's failure.
    store.OpenKey(SettingsKey(module), true);
    store.WriteInteger("resolution", values.resolutionIndex);
    store.WriteInteger("sound", values.soundChecked ? 1 : 0);
    store.WriteString("customize", ToCommaText(values.customLines));
    store.Commit();
}
