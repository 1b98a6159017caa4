#include "wayland/WaylandSession.h"

#include <poll.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "wayland/Displacement.h"
#include "wayland/EglWindow.h"
// The generated header names a parameter "namespace", which C++ reserves.
#define namespace layer_namespace
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#undef namespace
#include "xdg-shell-client-protocol.h"

namespace wayland {

namespace {

// The highest versions whose events the listeners below handle.
constexpr uint32_t kCompositorVersion = 4;
constexpr uint32_t kOutputVersion = 4;
constexpr uint32_t kSeatVersion = 5;
constexpr uint32_t kLayerShellVersion = 2;
constexpr uint32_t kWmBaseVersion = 2;

// The namespace compositors show for our layer surfaces (in sway's tree, for example).
constexpr const char* kLayerNamespace = "quindle-saver";

class SaverSurface;

struct Output {
    WaylandSession::State* session = nullptr;
    uint32_t registryName = 0;
    wl_output* output = nullptr;
    int32_t scale = 1;
    int32_t modeWidth = 0;
    int32_t modeHeight = 0;
    std::string name;
    std::unique_ptr<SaverSurface> surface;
};

}  // namespace

struct WaylandSession::State {
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_compositor* compositor = nullptr;
    zwlr_layer_shell_v1* layerShell = nullptr;
    xdg_wm_base* wmBase = nullptr;
    std::vector<wl_seat*> seats;
    std::vector<wl_keyboard*> keyboards;
    // The surface each keyboard is on, null while on none of ours.
    std::vector<wl_surface*> keyboardFocus;
    std::vector<wl_pointer*> pointers;
    std::vector<std::unique_ptr<Output>> outputs;
    std::unique_ptr<EglDisplay> egl;
    std::string title;
    // Surfaces are made only once the globals are known, so each knows which shell to use.
    bool started = false;
    std::vector<SaverSurface*> shown;
    std::vector<std::unique_ptr<SaverSurface>> gone;
    std::function<void(SessionInput)> onInput;
    uint32_t outputsSeen = 0;
    Displacement displacement;
    // The round trip of the displacement's check round under way.
    wl_callback* round = nullptr;

    void StartSurface(Output& output);
    bool HoldsKeyboard() const {
        return std::any_of(keyboardFocus.begin(), keyboardFocus.end(),
                           [](wl_surface* surface) { return surface != nullptr; });
    }
    void KeyboardFocus(wl_keyboard* keyboard, wl_surface* surface);
    void ForgetSurface(wl_surface* surface);
    void FirstFrameShown();
    void Act(Displacement::Action action);
    void RoundEnded();
    void RemoveOutput(uint32_t registryName);
    void Report(SessionInput input) {
        if (onInput) {
            onInput(input);
        }
    }
    ~State();
};

namespace {

// The surface's context, asking for the compositor's frame callback with every swap: a frame
// request made before the swap goes with the commit that the swap makes. `afterSwap` learns
// whether the swap worked.
class FramedGlSurface : public gfx::GlSurface {
  public:
    FramedGlSurface(std::unique_ptr<gfx::GlSurface> context, std::function<void()> beforeSwap,
                    std::function<void(bool)> afterSwap)
        : context_(std::move(context)),
          beforeSwap_(std::move(beforeSwap)),
          afterSwap_(std::move(afterSwap)) {}

    bool MakeCurrent() override { return context_->MakeCurrent(); }
    bool IsCurrent() const override { return context_->IsCurrent(); }
    void Resize(int width, int height) override { context_->Resize(width, height); }
    bool SwapBuffers() override {
        beforeSwap_();
        const bool swapped = context_->SwapBuffers();
        afterSwap_(swapped);
        return swapped;
    }
    bool DoubleBuffered() const override { return context_->DoubleBuffered(); }
    bool SwapCopies() const override { return context_->SwapCopies(); }
    bool LastSwapKeptBackBuffer() const override { return context_->LastSwapKeptBackBuffer(); }
    gfx::CanvasFormat canvasFormat() const override { return context_->canvasFormat(); }
    gfx::GlProcLookup procLookup() const override { return context_->procLookup(); }
    std::string FailureCause() const override { return context_->FailureCause(); }

  private:
    std::unique_ptr<gfx::GlSurface> context_;
    std::function<void()> beforeSwap_;
    std::function<void(bool)> afterSwap_;
};

class SaverSurface : public OutputSurface {
  public:
    SaverSurface(WaylandSession::State& session, Output& output)
        : session_(session), output_(&output), name_(output.name) {
        surface_ = wl_compositor_create_surface(session.compositor);
        scale_ = std::max(1, output.scale);
        appliedScale_ = scale_;
        wl_surface_set_buffer_scale(surface_, scale_);
        if (session.layerShell != nullptr) {
            layer_ = zwlr_layer_shell_v1_get_layer_surface(
                session.layerShell, surface_, output.output, ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY,
                kLayerNamespace);
            zwlr_layer_surface_v1_add_listener(layer_, &kLayerListener, this);
            // Size 0 x 0 anchored to every edge: the compositor gives the whole output.
            zwlr_layer_surface_v1_set_size(layer_, 0, 0);
            zwlr_layer_surface_v1_set_anchor(
                layer_, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                            ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
            zwlr_layer_surface_v1_set_exclusive_zone(layer_, -1);
            zwlr_layer_surface_v1_set_keyboard_interactivity(layer_, 1);
        } else {
            xdgSurface_ = xdg_wm_base_get_xdg_surface(session.wmBase, surface_);
            xdg_surface_add_listener(xdgSurface_, &kXdgSurfaceListener, this);
            toplevel_ = xdg_surface_get_toplevel(xdgSurface_);
            xdg_toplevel_add_listener(toplevel_, &kToplevelListener, this);
            xdg_toplevel_set_title(toplevel_, session.title.c_str());
            xdg_toplevel_set_app_id(toplevel_, "quindle");
            xdg_toplevel_set_fullscreen(toplevel_, output.output);
        }
        wl_surface_commit(surface_);
    }

    ~SaverSurface() override {
        DropFrameRequest();
        session_.ForgetSurface(surface_);
        if (layer_ != nullptr) {
            zwlr_layer_surface_v1_destroy(layer_);
        }
        if (toplevel_ != nullptr) {
            xdg_toplevel_destroy(toplevel_);
        }
        if (xdgSurface_ != nullptr) {
            xdg_surface_destroy(xdgSurface_);
        }
        wl_surface_destroy(surface_);
    }

    int ClientWidth() const override { return width_ * scale_; }
    int ClientHeight() const override { return height_ * scale_; }
    void SetOnResize(std::function<void()> handler) override { onResize_ = std::move(handler); }

    const std::string& outputName() const override { return name_; }

    std::unique_ptr<gfx::GlSurface> MakeGlSurface() override {
        return std::make_unique<FramedGlSurface>(
            std::make_unique<EglWindow>(*session_.egl, surface_, ClientWidth(), ClientHeight()),
            [this] { RequestFrame(); }, [this](bool swapped) { Swapped(swapped); });
    }

    void SetOnFrameWanted(std::function<void()> handler) override {
        onFrameWanted_ = std::move(handler);
    }

    bool AwaitingCompositor() const override { return frameRequest_ != nullptr; }

    void ApplyResize() override {
        const int width = ClientWidth();
        const int height = ClientHeight();
        if (scale_ != appliedScale_) {
            // Goes with the next commit, together with the buffer of the new size: a scale
            // change alone keeps the pixels and changes the size the compositor expects.
            appliedScale_ = scale_;
            wl_surface_set_buffer_scale(surface_, scale_);
        }
        if (width == appliedWidth_ && height == appliedHeight_) {
            return;
        }
        appliedWidth_ = width;
        appliedHeight_ = height;
        if (onResize_) {
            onResize_();
        }
    }

    // The output's scale changed: the surface keeps its size in the compositor's units and
    // takes a buffer with as many more pixels.
    void SetScale(int32_t scale) { scale_ = std::max(1, scale); }

    void SetName(const std::string& name) { name_ = name; }

    // The compositor will not show the surface again: the output goes with it.
    void Close() {
        if (output_ != nullptr) {
            session_.RemoveOutput(output_->registryName);
        }
    }

    void Detach() { output_ = nullptr; }

    // Takes the overlay layer anew. A compositor that stacks a layer's surfaces by when they took
    // it, the newest lowest (Debian 12's sway), then shows the locker over the surface and gives
    // the keyboard to the locker, its oldest overlay asking for it.
    void StepAside() {
        if (layer_ == nullptr || zwlr_layer_surface_v1_get_version(layer_) <
                                     ZWLR_LAYER_SURFACE_V1_SET_LAYER_SINCE_VERSION) {
            return;
        }
        zwlr_layer_surface_v1_set_layer(layer_, ZWLR_LAYER_SHELL_V1_LAYER_TOP);
        wl_surface_commit(surface_);
        zwlr_layer_surface_v1_set_layer(layer_, ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY);
        wl_surface_commit(surface_);
    }

  private:
    void Swapped(bool swapped) {
        if (!swapped) {
            DropFrameRequest();
        } else if (!framed_) {
            framed_ = true;
            session_.FirstFrameShown();
        }
    }

    void RequestFrame() {
        DropFrameRequest();
        frameRequest_ = wl_surface_frame(surface_);
        wl_callback_add_listener(frameRequest_, &kFrameListener, this);
    }

    // The request stays with the surface's pending state; its answer is no longer wanted.
    void DropFrameRequest() {
        if (frameRequest_ != nullptr) {
            wl_callback_destroy(frameRequest_);
            frameRequest_ = nullptr;
        }
    }

    static void FrameWanted(void* data, wl_callback*, uint32_t) {
        auto* self = static_cast<SaverSurface*>(data);
        self->DropFrameRequest();
        if (self->onFrameWanted_) {
            self->onFrameWanted_();
        }
    }

    void Configured(int32_t width, int32_t height) {
        if ((width <= 0 || height <= 0) && output_ != nullptr) {
            // A full-screen window may be left to choose: the output's own size.
            width = output_->modeWidth / std::max(1, output_->scale);
            height = output_->modeHeight / std::max(1, output_->scale);
        }
        width_ = std::max(1, width);
        height_ = std::max(1, height);
        if (!shown_) {
            shown_ = true;
            appliedWidth_ = ClientWidth();
            appliedHeight_ = ClientHeight();
            session_.shown.push_back(this);
        }
    }

    static void LayerConfigure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial,
                               uint32_t width, uint32_t height) {
        auto* self = static_cast<SaverSurface*>(data);
        zwlr_layer_surface_v1_ack_configure(layer, serial);
        self->Configured(int32_t(width), int32_t(height));
    }
    static void LayerClosed(void* data, zwlr_layer_surface_v1*) {
        static_cast<SaverSurface*>(data)->Close();
    }
    static void XdgConfigure(void* data, xdg_surface* surface, uint32_t serial) {
        auto* self = static_cast<SaverSurface*>(data);
        xdg_surface_ack_configure(surface, serial);
        self->Configured(self->toplevelWidth_, self->toplevelHeight_);
    }
    static void ToplevelConfigure(void* data, xdg_toplevel*, int32_t width, int32_t height,
                                  wl_array*) {
        auto* self = static_cast<SaverSurface*>(data);
        self->toplevelWidth_ = width;
        self->toplevelHeight_ = height;
    }
    static void ToplevelClose(void* data, xdg_toplevel*) {
        static_cast<SaverSurface*>(data)->Close();
    }

    static constexpr wl_callback_listener kFrameListener = {FrameWanted};
    static constexpr zwlr_layer_surface_v1_listener kLayerListener = {LayerConfigure, LayerClosed};
    static constexpr xdg_surface_listener kXdgSurfaceListener = {XdgConfigure};
    static constexpr xdg_toplevel_listener kToplevelListener = {ToplevelConfigure, ToplevelClose,
                                                                nullptr, nullptr};

    WaylandSession::State& session_;
    // Null once the output has gone.
    Output* output_;
    std::string name_;
    wl_surface* surface_ = nullptr;
    zwlr_layer_surface_v1* layer_ = nullptr;
    xdg_surface* xdgSurface_ = nullptr;
    xdg_toplevel* toplevel_ = nullptr;
    int32_t toplevelWidth_ = 0;
    int32_t toplevelHeight_ = 0;
    int width_ = 1;
    int height_ = 1;
    int scale_ = 1;
    int appliedWidth_ = 0;
    int appliedHeight_ = 0;
    int appliedScale_ = 1;
    bool shown_ = false;
    // A swap has committed a frame.
    bool framed_ = false;
    std::function<void()> onResize_;
    wl_callback* frameRequest_ = nullptr;
    std::function<void()> onFrameWanted_;
};

// Output events: the mode gives the size a full-screen window falls back on, the scale the
// surface's buffer scale, the name the one messages use; the first "done" starts the surface.
void OutputGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*,
                    const char*, int32_t) {}
void OutputMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
    if ((flags & WL_OUTPUT_MODE_CURRENT) != 0) {
        auto* output = static_cast<Output*>(data);
        output->modeWidth = width;
        output->modeHeight = height;
    }
}
void OutputDone(void* data, wl_output*) {
    auto* output = static_cast<Output*>(data);
    if (output->surface == nullptr) {
        output->session->StartSurface(*output);
    } else {
        output->surface->SetScale(output->scale);
        output->surface->SetName(output->name);
    }
}
void OutputScale(void* data, wl_output*, int32_t factor) {
    static_cast<Output*>(data)->scale = std::max(1, factor);
}
void OutputName(void* data, wl_output*, const char* name) {
    static_cast<Output*>(data)->name = name;
}
void OutputDescription(void*, wl_output*, const char*) {}
constexpr wl_output_listener kOutputListener = {OutputGeometry, OutputMode, OutputDone,
                                                OutputScale,    OutputName, OutputDescription};

// Keyboard and pointer: presses, scrolls and motion end a saver; the keys already held when
// the surface gains the focus (the one that started the saver from a terminal, say) do not.
void KeyboardKeymap(void*, wl_keyboard*, uint32_t, int32_t fd, uint32_t) {
    close(fd);
}
void KeyboardEnter(void* data, wl_keyboard* keyboard, uint32_t, wl_surface* surface, wl_array*) {
    static_cast<WaylandSession::State*>(data)->KeyboardFocus(keyboard, surface);
}
void KeyboardLeave(void* data, wl_keyboard* keyboard, uint32_t, wl_surface*) {
    static_cast<WaylandSession::State*>(data)->KeyboardFocus(keyboard, nullptr);
}
void KeyboardKey(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t state) {
    if (state == WL_KEYBOARD_KEY_STATE_PRESSED) {
        static_cast<WaylandSession::State*>(data)->Report(SessionInput::Key);
    }
}
void KeyboardModifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
void KeyboardRepeat(void*, wl_keyboard*, int32_t, int32_t) {}
constexpr wl_keyboard_listener kKeyboardListener = {
    KeyboardKeymap, KeyboardEnter, KeyboardLeave, KeyboardKey, KeyboardModifiers, KeyboardRepeat};

void PointerEnter(void*, wl_pointer*, uint32_t, wl_surface*, wl_fixed_t, wl_fixed_t) {}
void PointerLeave(void*, wl_pointer*, uint32_t, wl_surface*) {}
void PointerMotion(void* data, wl_pointer*, uint32_t, wl_fixed_t, wl_fixed_t) {
    static_cast<WaylandSession::State*>(data)->Report(SessionInput::Motion);
}
void PointerButton(void* data, wl_pointer*, uint32_t, uint32_t, uint32_t, uint32_t state) {
    if (state == WL_POINTER_BUTTON_STATE_PRESSED) {
        static_cast<WaylandSession::State*>(data)->Report(SessionInput::Button);
    }
}
// A turn of the wheel is a button press on X; here it comes as an axis event.
void PointerAxis(void* data, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {
    static_cast<WaylandSession::State*>(data)->Report(SessionInput::Button);
}
void PointerFrame(void*, wl_pointer*) {}
void PointerAxisSource(void*, wl_pointer*, uint32_t) {}
void PointerAxisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
void PointerAxisDiscrete(void*, wl_pointer*, uint32_t, int32_t) {}
constexpr wl_pointer_listener kPointerListener = {
    PointerEnter, PointerLeave,      PointerMotion,   PointerButton,       PointerAxis,
    PointerFrame, PointerAxisSource, PointerAxisStop, PointerAxisDiscrete, nullptr};

void SeatCapabilities(void* data, wl_seat* seat, uint32_t capabilities) {
    auto* state = static_cast<WaylandSession::State*>(data);
    // A seat reports its capabilities again when they change; ask for each device once.
    const size_t index =
        size_t(std::find(state->seats.begin(), state->seats.end(), seat) - state->seats.begin());
    if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0 && state->keyboards[index] == nullptr) {
        state->keyboards[index] = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(state->keyboards[index], &kKeyboardListener, state);
    }
    if ((capabilities & WL_SEAT_CAPABILITY_POINTER) != 0 && state->pointers[index] == nullptr) {
        state->pointers[index] = wl_seat_get_pointer(seat);
        wl_pointer_add_listener(state->pointers[index], &kPointerListener, state);
    }
}
void SeatName(void*, wl_seat*, const char*) {}
constexpr wl_seat_listener kSeatListener = {SeatCapabilities, SeatName};

void WmBasePing(void*, xdg_wm_base* base, uint32_t serial) {
    xdg_wm_base_pong(base, serial);
}
constexpr xdg_wm_base_listener kWmBaseListener = {WmBasePing};

template <typename T>
T* Bind(wl_registry* registry, uint32_t name, const wl_interface& interface, uint32_t offered,
        uint32_t highest) {
    return static_cast<T*>(
        wl_registry_bind(registry, name, &interface, std::min(offered, highest)));
}

void RegistryGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
                    uint32_t version) {
    auto* state = static_cast<WaylandSession::State*>(data);
    const std::string kind = interface;
    if (kind == wl_compositor_interface.name) {
        state->compositor = Bind<wl_compositor>(registry, name, wl_compositor_interface, version,
                                                kCompositorVersion);
    } else if (kind == zwlr_layer_shell_v1_interface.name) {
        state->layerShell = Bind<zwlr_layer_shell_v1>(registry, name, zwlr_layer_shell_v1_interface,
                                                      version, kLayerShellVersion);
    } else if (kind == xdg_wm_base_interface.name) {
        state->wmBase =
            Bind<xdg_wm_base>(registry, name, xdg_wm_base_interface, version, kWmBaseVersion);
        xdg_wm_base_add_listener(state->wmBase, &kWmBaseListener, state);
    } else if (kind == wl_seat_interface.name) {
        wl_seat* seat = Bind<wl_seat>(registry, name, wl_seat_interface, version, kSeatVersion);
        state->seats.push_back(seat);
        state->keyboards.push_back(nullptr);
        state->keyboardFocus.push_back(nullptr);
        state->pointers.push_back(nullptr);
        wl_seat_add_listener(seat, &kSeatListener, state);
    } else if (kind == wl_output_interface.name) {
        auto output = std::make_unique<Output>();
        output->session = state;
        output->registryName = name;
        output->name = "output " + std::to_string(++state->outputsSeen);
        output->output =
            Bind<wl_output>(registry, name, wl_output_interface, version, kOutputVersion);
        wl_output_add_listener(output->output, &kOutputListener, output.get());
        state->outputs.push_back(std::move(output));
        // An output of the first version sends no "done": its surface starts at once.
        if (version < WL_OUTPUT_DONE_SINCE_VERSION) {
            state->StartSurface(*state->outputs.back());
        }
    }
}

void RegistryGlobalRemove(void* data, wl_registry*, uint32_t name) {
    static_cast<WaylandSession::State*>(data)->RemoveOutput(name);
}

constexpr wl_registry_listener kRegistryListener = {RegistryGlobal, RegistryGlobalRemove};

}  // namespace

void WaylandSession::State::StartSurface(Output& output) {
    if (started && output.surface == nullptr) {
        output.surface = std::make_unique<SaverSurface>(*this, output);
    }
}

void WaylandSession::State::KeyboardFocus(wl_keyboard* keyboard, wl_surface* surface) {
    const auto found = std::find(keyboards.begin(), keyboards.end(), keyboard);
    if (found == keyboards.end()) {
        return;
    }
    keyboardFocus[size_t(found - keyboards.begin())] = surface;
    // Full-screen windows lose the keyboard to any window the user picks, without being covered.
    if (layerShell != nullptr) {
        Act(displacement.FocusChanged(HoldsKeyboard()));
    }
}

void WaylandSession::State::ForgetSurface(wl_surface* surface) {
    std::replace(keyboardFocus.begin(), keyboardFocus.end(), surface,
                 static_cast<wl_surface*>(nullptr));
}

namespace {

void RoundDone(void* data, wl_callback*, uint32_t) {
    static_cast<WaylandSession::State*>(data)->RoundEnded();
}
constexpr wl_callback_listener kRoundListener = {RoundDone};

}  // namespace

void WaylandSession::State::FirstFrameShown() {
    if (layerShell != nullptr) {
        Act(displacement.SurfaceShown(HoldsKeyboard()));
    }
}

void WaylandSession::State::Act(Displacement::Action action) {
    if (action != Displacement::Action::StartRound) {
        return;
    }
    for (const auto& output : outputs) {
        if (output->surface != nullptr) {
            output->surface->StepAside();
        }
    }
    round = wl_display_sync(display);
    wl_callback_add_listener(round, &kRoundListener, this);
}

void WaylandSession::State::RoundEnded() {
    wl_callback_destroy(round);
    round = nullptr;
    const bool seatHasKeyboard =
        std::any_of(keyboards.begin(), keyboards.end(),
                    [](wl_keyboard* keyboard) { return keyboard != nullptr; });
    Act(displacement.RoundEnded(HoldsKeyboard(), seatHasKeyboard));
}

void WaylandSession::State::RemoveOutput(uint32_t registryName) {
    auto found = std::find_if(outputs.begin(), outputs.end(),
                              [registryName](const std::unique_ptr<Output>& output) {
                                  return output->registryName == registryName;
                              });
    if (found == outputs.end()) {
        return;
    }
    std::unique_ptr<Output> output = std::move(*found);
    outputs.erase(found);
    if (output->surface != nullptr) {
        shown.erase(std::remove(shown.begin(), shown.end(), output->surface.get()), shown.end());
        output->surface->Detach();
        // Its owner still draws into it until it has seen it go.
        gone.push_back(std::move(output->surface));
    }
    if (wl_output_get_version(output->output) >= WL_OUTPUT_RELEASE_SINCE_VERSION) {
        wl_output_release(output->output);
    } else {
        wl_output_destroy(output->output);
    }
}

WaylandSession::State::~State() {
    if (round != nullptr) {
        wl_callback_destroy(round);
    }
    gone.clear();
    for (auto& output : outputs) {
        output->surface.reset();
        wl_output_destroy(output->output);
    }
    outputs.clear();
    egl.reset();
    for (wl_keyboard* keyboard : keyboards) {
        if (keyboard != nullptr) {
            wl_keyboard_destroy(keyboard);
        }
    }
    for (wl_pointer* pointer : pointers) {
        if (pointer != nullptr) {
            wl_pointer_destroy(pointer);
        }
    }
    for (wl_seat* seat : seats) {
        wl_seat_destroy(seat);
    }
    if (wmBase != nullptr) {
        xdg_wm_base_destroy(wmBase);
    }
    if (layerShell != nullptr) {
        zwlr_layer_shell_v1_destroy(layerShell);
    }
    if (compositor != nullptr) {
        wl_compositor_destroy(compositor);
    }
    if (registry != nullptr) {
        wl_registry_destroy(registry);
    }
    if (display != nullptr) {
        wl_display_flush(display);
        wl_display_disconnect(display);
    }
}

std::unique_ptr<WaylandSession> WaylandSession::Connect(const std::string& title) {
    auto state = std::make_unique<State>();
    state->title = title;
    state->display = wl_display_connect(nullptr);
    if (state->display == nullptr) {
        const char* name = std::getenv("WAYLAND_DISPLAY");
        throw std::runtime_error(
            name == nullptr || *name == '\0'
                ? std::string("no Wayland session (WAYLAND_DISPLAY is not set)")
                : "cannot connect to the Wayland compositor at " + std::string(name) + ": " +
                      std::strerror(errno));
    }
    state->registry = wl_display_get_registry(state->display);
    wl_registry_add_listener(state->registry, &kRegistryListener, state.get());
    // The globals, then what binding them brought (outputs' modes and names, seats).
    if (wl_display_roundtrip(state->display) < 0 || wl_display_roundtrip(state->display) < 0) {
        throw std::runtime_error("the Wayland compositor closed the connection");
    }
    if (state->compositor == nullptr) {
        throw std::runtime_error("the Wayland compositor offers no surfaces (wl_compositor)");
    }
    if (state->layerShell == nullptr && state->wmBase == nullptr) {
        throw std::runtime_error(
            "the Wayland compositor offers neither overlay layers (zwlr_layer_shell_v1) nor "
            "windows (xdg_wm_base)");
    }
    state->egl = std::make_unique<EglDisplay>(state->display);
    state->started = true;
    for (auto& output : state->outputs) {
        state->StartSurface(*output);
    }
    wl_display_flush(state->display);
    return std::unique_ptr<WaylandSession>(new WaylandSession(std::move(state)));
}

WaylandSession::WaylandSession(std::unique_ptr<State> state) : state_(std::move(state)) {}

WaylandSession::~WaylandSession() = default;

void WaylandSession::SetInputHandler(std::function<void(SessionInput)> handler) {
    state_->onInput = std::move(handler);
}

bool WaylandSession::Dispatch(int timeoutMilliseconds, std::string& why) {
    wl_display* display = state_->display;
    auto lost = [display, &why] {
        const int error = wl_display_get_error(display);
        // A compositor that ends shows as a broken pipe or a reset, depending on the moment.
        why = error != 0 && error != EPIPE && error != ECONNRESET
                  ? std::string("the Wayland connection failed: ") + std::strerror(error)
                  : "the Wayland compositor closed the connection";
        return false;
    };
    while (wl_display_prepare_read(display) != 0) {
        if (wl_display_dispatch_pending(display) < 0) {
            return lost();
        }
    }
    // A full socket sends the rest later; anything else shows as an error below.
    wl_display_flush(display);
    pollfd wait{wl_display_get_fd(display), POLLIN, 0};
    const int ready = poll(&wait, 1, std::max(0, timeoutMilliseconds));
    if (ready > 0 && (wait.revents & POLLIN) != 0) {
        wl_display_read_events(display);
    } else {
        wl_display_cancel_read(display);
    }
    const bool hungUp = ready > 0 && (wait.revents & (POLLERR | POLLHUP)) != 0;
    if (wl_display_dispatch_pending(display) < 0 || wl_display_get_error(display) != 0 || hungUp) {
        return lost();
    }
    return true;
}

bool WaylandSession::Displaced() const {
    return state_->displacement.displaced();
}

std::vector<OutputSurface*> WaylandSession::TakeShown() {
    std::vector<OutputSurface*> shown(state_->shown.begin(), state_->shown.end());
    state_->shown.clear();
    return shown;
}

std::vector<OutputSurface*> WaylandSession::TakeGone() {
    std::vector<OutputSurface*> gone;
    for (const auto& surface : state_->gone) {
        gone.push_back(surface.get());
    }
    return gone;
}

void WaylandSession::DropGone() {
    state_->gone.clear();
    wl_display_flush(state_->display);
}

}  // namespace wayland
