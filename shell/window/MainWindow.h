#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Bitmap.h"
#include "base/StringList.h"
#include "fltk/Application.h"
#include "fltk/OutputWatch.h"
#include "fltk/WindowVisibility.h"
#include "shell/FramePacer.h"
#include "shell/ModuleRun.h"
#include "shell/ShellState.h"
#include "shell/window/ResolutionList.h"
#include "x11/Control.h"
#include "x11/DisplayMode.h"
#include "x11/DisplayModes.h"
#include "x11/ForeignWindow.h"

class SaverModule;
class SettingsDialog;

// The program's one window: the settings dialog of its design, the black full-screen surface of
// a saver run, or the hidden window behind a preview. Its construction does the whole set-up of
// a run; its destruction the whole teardown.
class MainWindow : public x11::Control {
  public:
    // Reads the whole desktop as it shows now; nothing when it cannot be read.
    using DesktopCapture = std::function<std::optional<Bitmap>()>;

    // Runs `module`, which outlives the window. The display-mode driver tells `modeRecords`
    // (borrowed, may be null) of each switch and of the restore. A saver run reads the desktop
    // through `capture` when the module wants it. Throws with a one-line message when the run
    // cannot be set up; whatever was set up by then (display mode included) has been undone.
    MainWindow(fltk::Application& application, SaverModule& module, int argc,
               const char* const* argv, x11::ModeRecordSink* modeRecords = nullptr,
               DesktopCapture capture = DefaultDesktopCapture());
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    bool IsOpen() const { return open_; }
    void Close();

    const ShellState& state() const { return run_.state(); }
    const SettingsDialog& dialog() const { return *dialog_; }

    // x11::Control
    int ClientWidth() const override;
    int ClientHeight() const override;
    unsigned long NativeWindow() override;
    void SetOnResize(std::function<void()> handler) override;
    void SetSize(int width, int height) override;
    void ShowPicture(const Bitmap& picture) override;

    // Event handlers of the window.
    void FormKeyDown();
    void FormMouseDown();
    void FormMouseMove();
    void Resized();
    void Draw();

    // The screen's own picture, read from the X server.
    static DesktopCapture DefaultDesktopCapture();

  private:
    class Window;

    void SetUpSaverMode();
    void SetUpPreviewMode(const std::string& handleText);
    void SetUpSettingsMode();
    // Puts a black cover over every part of every output that the saver window does not show,
    // and, once a mode is switched, the window onto the primary output, wherever that is now.
    void ArrangeCovers();
    void ApplicationIdle(bool& done);
    void FormDestroy();
    ModuleRun::FrontEnd SaverFrontEnd();
    void OkClick();
    void DefaultClick();
    void LinkClick();
    // The idle handler of a failed qualification's report: closes the form at `stopAt`.
    void StopTimer(uint64_t stopAt, bool& done);

    fltk::Application& application_;
    SaverModule& module_;
    DesktopCapture capture_;
    x11::ModeRecordSink* modeRecords_;
    std::unique_ptr<Window> window_;
    // Black windows over what the saver window does not show of the outputs.
    std::vector<std::unique_ptr<Window>> covers_;
    // Whether the saver window follows the primary output: it does once its mode is switched.
    bool onPrimaryOutput_ = false;
    std::unique_ptr<SettingsDialog> dialog_;
    std::unique_ptr<x11::DisplayModeDriver> displayModes_;
    ModeTable modeTable_{};
    std::unique_ptr<x11::ForeignWindow> previewTarget_;
    // Whether the saver window can be seen; a covered saver draws nothing.
    std::unique_ptr<fltk::WindowVisibility> visibility_;
    // Turned on, off and moved outputs rearrange the covers.
    std::unique_ptr<fltk::OutputWatch> outputWatch_;
    std::unique_ptr<Bitmap> picture_;
    std::function<void()> onResize_;
    // A saver run shows a frame at most every kDefaultFrameDelayMicroseconds. Each frame is
    // drawn ahead and held until its time, `showAt_`; meanwhile the loop waits for input.
    FramePacer pacer_{kDefaultFrameDelayMicroseconds};
    std::optional<uint64_t> showAt_;
    bool open_ = true;
    bool destroyed_ = false;
    // Last, so that whatever the run's release calls on is still there.
    ModuleRun run_;
};
