#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/StringList.h"

class Fl_Window;

// The settings controls of the window's design (the settings panel and everything on it), built
// into the window hidden. The form shows it in settings mode and reads and writes its values.
class SettingsDialog {
  public:
    struct Handlers {
        std::function<void()> ok;        // the "OK" button
        std::function<void()> reset;     // the "Default" button
        std::function<void()> openLink;  // the web address below the panel
    };

    SettingsDialog(Fl_Window& window, const std::string& webAddress, Handlers handlers);
    ~SettingsDialog();
    SettingsDialog(const SettingsDialog&) = delete;
    SettingsDialog& operator=(const SettingsDialog&) = delete;

    void Show();
    // Follows the window's client height: the OK button and the link keep their distance to
    // the bottom edge.
    void FitHeight(int clientHeight);
    void ShowCustomBox(bool visible);
    void ShowSound(bool visible);
    bool CustomBoxShown() const;
    bool SoundShown() const;

    // The resolution list: item 0 is "desktop resolution", the display modes follow.
    void AddResolutionItem(const std::string& text);
    int ResolutionItemCount() const;
    // -1 when the text field holds something that is not the selected item.
    int ResolutionIndex() const;
    void SelectResolution(int index);

    bool SoundChecked() const;
    void SetSoundChecked(bool checked);

    StringList CustomLines() const;
    void SetCustomLines(const StringList& lines);

  private:
    struct Widgets;
    std::unique_ptr<Widgets> widgets_;
    Handlers handlers_;
};
