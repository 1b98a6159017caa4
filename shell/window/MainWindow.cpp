#include "shell/window/MainWindow.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <cstdio>
#include <optional>
#include <stdexcept>
#include <utility>

#include "assets/pictures/EmbeddedPictures.h"
#include "fltk/OutputWatch.h"
#include "saver/SaverModule.h"
#include "shell/DataFolder.h"
#include "shell/FrameLoop.h"
#include "shell/ModuleRun.h"
#include "shell/Requirements.h"
#include "shell/qualification/InitGraphics.h"
#include "shell/window/CommandLine.h"
#include "shell/window/CoverAreas.h"
#include "shell/window/Screenshot.h"
#include "shell/window/SettingsBinding.h"
#include "shell/window/SettingsDialog.h"
#include "system/OpenUrl.h"
#include "system/StartupStamp.h"
#include "system/SystemInfo.h"
#include "x11/ScreenCapture.h"
#include "x11/WindowManagement.h"

#ifndef QUINDLE_WEB_ADDRESS
#define QUINDLE_WEB_ADDRESS ""
#endif

namespace {
// How long a failed qualification's report stays up without input.
constexpr uint64_t kStopTimerMicroseconds = 30'000'000;
constexpr int kPreviewLeft = 5;
constexpr int kPreviewTop = 20;

// The rectangle around every monitor, and the monitors that give its four edges.
struct MonitorSpan {
    int x = 0, y = 0, width = 0, height = 0;
    int top = 0, bottom = 0, left = 0, right = 0;
};

MonitorSpan SpanOfAllMonitors() {
    MonitorSpan span;
    int x1 = 0;
    int y1 = 0;
    for (int screen = 0; screen < Fl::screen_count(); ++screen) {
        int x = 0;
        int y = 0;
        int w = 0;
        int h = 0;
        Fl::screen_xywh(x, y, w, h, screen);
        const bool first = screen == 0;
        if (first || y < span.y) {
            span.top = screen;
            span.y = y;
        }
        if (first || y + h > y1) {
            span.bottom = screen;
            y1 = y + h;
        }
        if (first || x < span.x) {
            span.left = screen;
            span.x = x;
        }
        if (first || x + w > x1) {
            span.right = screen;
            x1 = x + w;
        }
    }
    span.width = x1 - span.x;
    span.height = y1 - span.y;
    return span;
}

// Moves and sizes the window to `area` unless it is there already.
void PlaceAt(Fl_Window& window, const x11::OutputArea& area) {
    if (window.x() != area.x || window.y() != area.y || window.w() != area.width ||
        window.h() != area.height) {
        window.resize(area.x, area.y, area.width, area.height);
    }
}
}  // namespace

// The FLTK window behind the form: it forwards input and resizes, and paints black with the
// picture the shell put on it.
class MainWindow::Window : public Fl_Window {
  public:
    Window(MainWindow& form) : Fl_Window(280, 352, "Settings"), form_(form) {}

    // A black, borderless window over `area` that ends the saver on input like the form.
    Window(MainWindow& form, const x11::OutputArea& area)
        : Fl_Window(area.x, area.y, area.width, area.height), form_(form), cover_(true) {
        color(FL_BLACK);
        border(0);
        set_override();
    }

    int handle(int event) override {
        try {
            switch (event) {
                case FL_KEYDOWN:
                case FL_SHORTCUT:
                    form_.FormKeyDown();
                    break;
                case FL_PUSH:
                    form_.FormMouseDown();
                    break;
                case FL_MOVE:
                case FL_DRAG:
                    // The toolkit also sends moves of its own when the pointer enters or the
                    // focus changes; only a move to another place is the mouse moving.
                    if (Fl::event_x_root() != pointerX_ || Fl::event_y_root() != pointerY_) {
                        pointerX_ = Fl::event_x_root();
                        pointerY_ = Fl::event_y_root();
                        form_.FormMouseMove();
                    }
                    break;
                default:
                    break;
            }
        } catch (const std::exception& error) {
            form_.application_.ShowException(error);
        }
        if (form_.run_.state().saverMode == 1 &&
            (event == FL_KEYDOWN || event == FL_SHORTCUT || event == FL_PUSH)) {
            return 1;
        }
        return Fl_Window::handle(event);
    }

    // Takes the pointer's current place as the one that moves are measured from.
    void NotePointer() { Fl::get_mouse(pointerX_, pointerY_); }

    void resize(int x, int y, int w, int h) override {
        bool sizeChanged = w != this->w() || h != this->h();
        Fl_Window::resize(x, y, w, h);
        if (sizeChanged && !cover_) {
            form_.Resized();
        }
    }

    void draw() override {
        Fl_Window::draw();
        if (!cover_) {
            form_.Draw();
        }
    }

  private:
    MainWindow& form_;
    const bool cover_ = false;
    int pointerX_ = -1;
    int pointerY_ = -1;
};

MainWindow::DesktopCapture MainWindow::DefaultDesktopCapture() {
    return [] { return x11::CaptureScreen(); };
}

MainWindow::MainWindow(fltk::Application& application, SaverModule& module, int argc,
                       const char* const* argv, x11::ModeRecordSink* modeRecords,
                       DesktopCapture capture)
    : application_(application),
      module_(module),
      capture_(std::move(capture)),
      modeRecords_(modeRecords),
      run_(module, SaverFrontEnd()) {
    try {
        // The design: black, centred, Panel1 hidden, the stop timer off.
        window_ = std::make_unique<Window>(*this);
        window_->color(FL_BLACK);
        window_->labelsize(11);
        window_->position((Fl::w() - window_->w()) / 2, (Fl::h() - window_->h()) / 2);
        // The close box, the Escape key and the window manager all close the form.
        window_->callback([](Fl_Widget*, void* form) { static_cast<MainWindow*>(form)->Close(); },
                          this);
        dialog_ = std::make_unique<SettingsDialog>(
            *window_, QUINDLE_WEB_ADDRESS,
            SettingsDialog::Handlers{[this] { OkClick(); }, [this] { DefaultClick(); },
                                     [this] { LinkClick(); }});

        // Data files are opened by relative name from the module's folder beside the program,
        // or, in an installed layout, from the shared data folder next to the program's.
        EnterDataFolder(module_.SaverName());

        displayModes_ = x11::OpenXrandrDisplayModes(modeRecords);
        FillResolutionControls(*displayModes_, *dialog_, modeTable_);
        LoadSettingsIntoDialog(*dialog_, module_);

        std::string first = LoweredFirstArgument(argc, argv);
        switch (ModeFor(first)) {
            case RunMode::Saver:
                SetUpSaverMode();
                break;
            case RunMode::Preview:
                SetUpPreviewMode(SecondArgument(argc, argv));
                break;
            case RunMode::Settings:
                SetUpSettingsMode();
                break;
            case RunMode::Quit:
                application_.Terminate();
                break;
        }
    } catch (...) {
        FormDestroy();
        throw;
    }
}

MainWindow::~MainWindow() {
    FormDestroy();
}

void MainWindow::SetUpSaverMode() {
    // A module that draws over the desktop gets it before anything of the saver shows; a screen
    // that cannot be read leaves it without one.
    if (module_.WantsScreenshot()) {
        if (std::optional<Bitmap> desktop = capture_()) {
            run_.state().screenshot = std::make_unique<Bitmap>(ScreenshotFromDesktop(*desktop));
        } else {
            std::fprintf(stderr,
                         "Quindle: the screen could not be read; the saver starts "
                         "without a picture of the desktop\n");
        }
    }
    sys::RaiseProcessPriority();
    window_->border(0);
    // The desktop's mode shows the saver on every monitor: the window spans the whole X screen.
    const MonitorSpan span = SpanOfAllMonitors();
    window_->resize(span.x, span.y, span.width, span.height);
    window_->fullscreen_screens(span.top, span.bottom, span.left, span.right);
    window_->fullscreen();
    window_->show();
    window_->cursor(FL_CURSOR_NONE);
    window_->NotePointer();
    Fl::check();
    visibility_ = std::make_unique<fltk::WindowVisibility>(fl_xid(window_.get()));
    // Before the switch, so that no change of the outputs from here on goes unseen.
    outputWatch_ = std::make_unique<fltk::OutputWatch>([this] { ArrangeCovers(); });
    run_.state().saverMode = 1;

    HardwareRequirements requirements = EffectiveRequirements(module_);

    DisplayMode requested = RequestedDisplayMode(dialog_->ResolutionIndex(), modeTable_,
                                                 dialog_->ResolutionItemCount());
    // Unguarded, the run keeps the desktop's mode: should it die switched, the mode would stay.
    if (requested.width > 0 && modeRecords_ != nullptr && !modeRecords_->MaySwitch()) {
        requested = DisplayMode{};
    }
    int32_t benchmarkScore = 0;
    bool passed = InitGraphics(run_.state().glView, *this, requirements, requested, benchmarkScore,
                               *displayModes_);
    if (passed) {
        // Frames wait for the display's refresh where the driver can, so they do not tear.
        run_.state().glView->SetSwapInterval(1);
        run_.state().glView->HoldSwaps(true);
        application_.SetIdleHandler([this](bool& done) { ApplicationIdle(done); });
        window_->copy_label(("Quindle, " + run_.state().glView->renderer()).c_str());
        run_.Start(benchmarkScore);
    } else {
        // The report stays on the window until input or the stop timer closes it. The timer runs
        // on the application's clock, which a test steps.
        x11::FocusAndRaise(NativeWindow());
        const uint64_t stopAt = application_.Now() + kStopTimerMicroseconds;
        application_.SetIdleHandler([this, stopAt](bool& done) { StopTimer(stopAt, done); });
    }
}

void MainWindow::SetUpPreviewMode(const std::string& handleText) {
    window_->border(0);
    window_->position(736, 361);
    run_.state().previewWindow = static_cast<unsigned long>(ParsePreviewHandle(handleText));
    // The window itself never shows: the logo is painted straight into the preview window.
    previewTarget_ = std::make_unique<x11::ForeignWindow>(run_.state().previewWindow);
    run_.state().previewMode = 1;
    application_.SetIdleHandler([this](bool& done) { ApplicationIdle(done); });
}

void MainWindow::SetUpSettingsMode() {
    run_.state().settingsMode = 1;
    window_->copy_label((module_.SaverName() + " Screensaver Settings").c_str());
    if (!module_.HasCustomOptions()) {
        dialog_->ShowCustomBox(false);
        window_->size(window_->w(), 180);
        dialog_->FitHeight(180);
    }
    dialog_->Show();
    dialog_->ShowSound(module_.HasSound());
    window_->position((Fl::w() - window_->w()) / 2, (Fl::h() - window_->h()) / 2);
    window_->show();
    x11::MarkAsDialog(fl_xid(window_.get()));
    x11::KeepAbove(fl_xid(window_.get()));
    application_.SetIdleHandler([this](bool& done) { ApplicationIdle(done); });
}

void MainWindow::ApplicationIdle(bool& done) {
    done = false;
    if (run_.state().previewMode == 1) {
        if (!previewTarget_->Paint(PreviewLogoPicture(), kPreviewLeft, kPreviewTop)) {
            // The system destroyed the preview window: nothing is left to paint into.
            Close();
            return;
        }
        // Repainting a still picture needs no more than a few turns a second.
        Fl::wait(0.05);
        return;
    }
    if (run_.state().settingsMode == 1) {
        application_.SetIdleHandler(nullptr);
        return;
    }
    // Frames nobody can see would only burn the processor: a covered saver waits for the event
    // that shows it again.
    if (visibility_ && !visibility_->Shown()) {
        done = true;
        return;
    }
    // At the designed pace on any display: between frames the loop waits for input, which is
    // handled at once, instead of drawing the next frame early (the effect's speed would
    // follow the frame rate) or spinning. Each frame is drawn right after the previous one
    // shows and held until its own time, so frames show evenly spaced even when some take
    // longer to draw than others.
    const uint64_t now = application_.Now();
    if (showAt_) {
        if (now < *showAt_) {
            application_.WakeAt(*showAt_);
            done = true;
            return;
        }
        showAt_.reset();
        run_.state().glView->ShowHeldFrame();
        // Input that came while the frame waited is handled before the next one is drawn.
        return;
    }
    showAt_ = pacer_.NextStart(now);
    run_.Turn();
}

ModuleRun::FrontEnd MainWindow::SaverFrontEnd() {
    ModuleRun::FrontEnd frontEnd;
    frontEnd.focusWindow = [this] { x11::FocusAndRaise(NativeWindow()); };
    // Start-up measurements end with the first picture shown.
    frontEnd.introFrameDone = sys::StampStartupOnce;
    frontEnd.restoreDisplayMode = [this] {
        if (displayModes_) {
            displayModes_->RestoreDefault();
        }
    };
    return frontEnd;
}

void MainWindow::FormKeyDown() {
    if (InputClosesWindow(run_.state(), InputEvent::KeyDown)) {
        Close();
    }
}

void MainWindow::FormMouseDown() {
    if (InputClosesWindow(run_.state(), InputEvent::MouseDown)) {
        Close();
    }
}

void MainWindow::FormMouseMove() {
    if (InputClosesWindow(run_.state(), InputEvent::MouseMove)) {
        Close();
    }
}

void MainWindow::StopTimer(uint64_t stopAt, bool& done) {
    if (application_.Now() >= stopAt) {
        Close();
        return;
    }
    application_.WakeAt(stopAt);
    done = true;
}

void MainWindow::Close() {
    open_ = false;
    application_.SetIdleHandler(nullptr);
    if (window_) {
        window_->hide();
    }
    // Hidden, not destroyed: the input that closes the form may be a cover's own event.
    for (const auto& cover : covers_) {
        cover->hide();
    }
}

void MainWindow::OkClick() {
    try {
        SaveDialogSettings(*dialog_, module_);
    } catch (const std::exception& error) {
        // Nothing was lost: the window stays open with the user's choices.
        application_.ShowException(error);
        return;
    }
    Close();
}

void MainWindow::DefaultClick() {
    StringList lines = dialog_->CustomLines();
    module_.DefaultCustomization(lines);
    dialog_->SetCustomLines(lines);
}

void MainWindow::LinkClick() {
    sys::OpenUrl(QUINDLE_WEB_ADDRESS);
    Close();
}

void MainWindow::FormDestroy() {
    if (destroyed_) {
        return;
    }
    destroyed_ = true;
    // Nothing of the loop may call on the form any more.
    application_.SetIdleHandler(nullptr);
    // The restore below changes the outputs; nothing is covered any more.
    outputWatch_.reset();
    run_.Release();
    // X has no task-bar window of the application's own to minimise; hiding is all there is.
    if (window_) {
        window_->hide();
    }
    covers_.clear();
}

int MainWindow::ClientWidth() const {
    return window_->w();
}

int MainWindow::ClientHeight() const {
    return window_->h();
}

unsigned long MainWindow::NativeWindow() {
    if (!window_->shown()) {
        window_->show();
    }
    return fl_xid(window_.get());
}

void MainWindow::SetOnResize(std::function<void()> handler) {
    onResize_ = std::move(handler);
}

void MainWindow::SetSize(int width, int height) {
    // Called once the mode is switched: the window takes the mode's size, and from now on it
    // follows the primary output wherever the display says that is.
    window_->resize(window_->x(), window_->y(), width, height);
    onPrimaryOutput_ = true;
    ArrangeCovers();
}

void MainWindow::ArrangeCovers() {
    if (!open_ || !displayModes_) {
        return;
    }
    const std::vector<x11::OutputArea> outputs = displayModes_->OutputAreas();
    if (onPrimaryOutput_ && !outputs.empty() && outputs[0].primary) {
        PlaceAt(*window_, outputs[0]);
    }
    const std::vector<x11::OutputArea> areas =
        CoverAreas({window_->x(), window_->y(), window_->w(), window_->h()}, outputs);
    // Covers already up are moved rather than made anew: the desktop never shows in between.
    for (size_t i = 0; i < areas.size(); ++i) {
        if (i < covers_.size()) {
            PlaceAt(*covers_[i], areas[i]);
            continue;
        }
        covers_.push_back(std::make_unique<Window>(*this, areas[i]));
        covers_.back()->show();
        covers_.back()->cursor(FL_CURSOR_NONE);
        // A cover that comes up under the pointer is no move of the mouse.
        covers_.back()->NotePointer();
    }
    covers_.resize(areas.size());
}

void MainWindow::ShowPicture(const Bitmap& picture) {
    picture_ = std::make_unique<Bitmap>(picture);
    window_->redraw();
    Fl::flush();
}

void MainWindow::Resized() {
    if (onResize_) {
        onResize_();
    }
}

void MainWindow::Draw() {
    if (picture_) {
        fl_draw_image(picture_->rgb.data(), 0, 0, picture_->width, picture_->height, 3);
    }
}
