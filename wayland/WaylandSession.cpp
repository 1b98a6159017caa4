/*
 * Connects to the compositor, binds the globals it announces, gives each output a saver surface
 * and passes the compositor's events on. Connect fills a State through the registry's callbacks in
 * two round trips, then makes EGL and the first surfaces; outputs plugged in later get theirs
 * while Dispatch runs. The callbacks put sized and removed surfaces into two lists on the State,
 * which the caller collects between calls to Dispatch. With a layer shell, focus changes and first
 * frames also drive a check, in rounds, of whether another client has displaced the saver.
 */
#include "wayland/WaylandSession.h"

#include <poll.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "wayland/Displacement.h"
#include "wayland/EglWindow.h"
#include "wayland/LayerShellProtocol.h"
#include "wayland/SaverSurface.h"
#include "wayland/SeatInput.h"
#include "wayland/SessionOutput.h"
#include "wayland/SurfaceRole.h"
#include "xdg-shell-client-protocol.h"

namespace wayland {

namespace {

// The highest versions of the globals bound here whose events the listeners handle; the seats'
// and the outputs' are theirs.
constexpr uint32_t kCompositorVersion = 4;
constexpr uint32_t kLayerShellVersion = 2;
constexpr uint32_t kWmBaseVersion = 2;

}  // namespace

// The globals the registry announced, the outputs with their surfaces, the seats' input, and
// whether another client has displaced the saver.
struct WaylandSession::State : SurfaceSession {
    State()
        : input(std::make_unique<SeatInput>([this] {
              // Full-screen windows lose the keyboard to any window the user picks, without
              // being covered.
              if (shells.layerShell != nullptr) {
                  Act(displacement.FocusChanged(input->HoldsKeyboard()));
              }
          })) {}
    ~State();

    void StartSurface(SessionOutput& output);
    void RemoveOutput(uint32_t registryName);
    void Act(Displacement::Action action);
    void RoundEnded();

    // SurfaceSession
    void SurfaceShown(SaverSurface& surface) override { shown.push_back(&surface); }
    void FirstFrameShown() override;
    // A surface the compositor closes takes its output's entry with it, so a later removal of that
    // output finds nothing to do.
    void SurfaceClosed(SessionOutput& output) override { RemoveOutput(output.registryName()); }
    void SurfaceGone(wl_surface* surface) override { input->ForgetSurface(surface); }

    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_compositor* compositor = nullptr;
    Shells shells;
    std::unique_ptr<SeatInput> input;
    std::vector<std::unique_ptr<SessionOutput>> outputs;
    // Null until Connect has checked the globals; StartSurface dereferences it, so `started` may
    // be set only after it.
    std::unique_ptr<EglDisplay> egl;
    // Surfaces are made only once the globals are known, so each knows which shell to use.
    bool started = false;
    // Not owning: the surfaces belong to their outputs, and RemoveOutput takes a pointer out
    // before the surface leaves its output.
    std::vector<SaverSurface*> shown;
    // Owned here from RemoveOutput until DropGone, which keeps the pointers TakeGone hands out
    // valid in between.
    std::vector<std::unique_ptr<SaverSurface>> gone;
    // Only counts up, so a fallback name is not used twice: after "output 2" is unplugged, the
    // next output is "output 3".
    uint32_t outputsSeen = 0;
    Displacement displacement;
    // The round trip of the displacement's check round under way.
    wl_callback* round = nullptr;
};

namespace {

// A compositor may treat a client that leaves its pings unanswered as hung, so the serial goes
// straight back.
void WmBasePing(void*, xdg_wm_base* base, uint32_t serial) {
    xdg_wm_base_pong(base, serial);
}
constexpr xdg_wm_base_listener kWmBaseListener = {WmBasePing};

// Binds the lower of the two versions: wl_compositor offered at 6 is bound at 4, offered at 3 it
// is bound at 3. Asking for more than is offered is a protocol error, and a version above the
// handled one could bring events the listener has no function for.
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
        state->shells.layerShell = Bind<zwlr_layer_shell_v1>(
            registry, name, zwlr_layer_shell_v1_interface, version, kLayerShellVersion);
    } else if (kind == xdg_wm_base_interface.name) {
        state->shells.wmBase =
            Bind<xdg_wm_base>(registry, name, xdg_wm_base_interface, version, kWmBaseVersion);
        xdg_wm_base_add_listener(state->shells.wmBase, &kWmBaseListener, state);
    } else if (kind == wl_seat_interface.name) {
        state->input->AddSeat(
            Bind<wl_seat>(registry, name, wl_seat_interface, version, SeatInput::kSeatVersion));
    } else if (kind == wl_output_interface.name) {
        // The callback may fire during Connect's round trips, before EGL exists; StartSurface then
        // does nothing and Connect starts the surface itself.
        state->outputs.push_back(std::make_unique<SessionOutput>(
            Bind<wl_output>(registry, name, wl_output_interface, version,
                            SessionOutput::kOutputVersion),
            name, "output " + std::to_string(++state->outputsSeen),
            [state](SessionOutput& output) { state->StartSurface(output); }));
        // An output of the first version sends no "done": its surface starts at once.
        if (version < WL_OUTPUT_DONE_SINCE_VERSION) {
            state->StartSurface(*state->outputs.back());
        }
    }
}

// The registry gives only the number of the global that went, whatever its kind; RemoveOutput
// ignores a number that belongs to no output.
void RegistryGlobalRemove(void* data, wl_registry*, uint32_t name) {
    static_cast<WaylandSession::State*>(data)->RemoveOutput(name);
}

constexpr wl_registry_listener kRegistryListener = {RegistryGlobal, RegistryGlobalRemove};

void RoundDone(void* data, wl_callback*, uint32_t) {
    static_cast<WaylandSession::State*>(data)->RoundEnded();
}
constexpr wl_callback_listener kRoundListener = {RoundDone};

}  // namespace

// Can be called repeatedly for an output: a second call finds the surface there and leaves it
// alone.
void WaylandSession::State::StartSurface(SessionOutput& output) {
    if (started && output.surface == nullptr) {
        output.surface = std::make_unique<SaverSurface>(*this, compositor, shells, *egl, output);
    }
}

void WaylandSession::State::FirstFrameShown() {
    if (shells.layerShell != nullptr) {
        Act(displacement.SurfaceShown(input->HoldsKeyboard()));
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
    // Requests are handled in order, so the answer to this sync comes after the compositor has
    // processed the StepAside requests above. Sent before them, it would end the round too early.
    round = wl_display_sync(display);
    wl_callback_add_listener(round, &kRoundListener, this);
}

// Clears `round` before asking for the next action, because Act may start another round and store
// its callback there.
void WaylandSession::State::RoundEnded() {
    wl_callback_destroy(round);
    round = nullptr;
    Act(displacement.RoundEnded(input->HoldsKeyboard(), input->SeatHasKeyboard()));
}

void WaylandSession::State::RemoveOutput(uint32_t registryName) {
    auto found = std::find_if(outputs.begin(), outputs.end(),
                              [registryName](const std::unique_ptr<SessionOutput>& output) {
                                  return output->registryName() == registryName;
                              });
    if (found == outputs.end()) {
        return;
    }
    // Moved out before the erase, so that the output lives to the end of this function though the
    // list no longer holds it.
    std::unique_ptr<SessionOutput> output = std::move(*found);
    outputs.erase(found);
    if (output->surface != nullptr) {
        // Without this, TakeShown could hand out a surface that DropGone has already destroyed.
        shown.erase(std::remove(shown.begin(), shown.end(), output->surface.get()), shown.end());
        output->surface->Detach();
        // Its owner still draws into it until it has seen it go.
        gone.push_back(std::move(output->surface));
    }
    output->Release();
}

// Also runs when Connect throws halfway, hence the null checks: a failed connect leaves the
// display and every global null. The display goes last, since the other objects live on its
// connection.
WaylandSession::State::~State() {
    if (round != nullptr) {
        wl_callback_destroy(round);
    }
    // The surfaces first, while the input they leave and the EGL they drew with are there.
    gone.clear();
    outputs.clear();
    egl.reset();
    input.reset();
    if (shells.wmBase != nullptr) {
        xdg_wm_base_destroy(shells.wmBase);
    }
    if (shells.layerShell != nullptr) {
        zwlr_layer_shell_v1_destroy(shells.layerShell);
    }
    if (compositor != nullptr) {
        wl_compositor_destroy(compositor);
    }
    if (registry != nullptr) {
        wl_registry_destroy(registry);
    }
    if (display != nullptr) {
        // Disconnecting does not send what is still queued, so the destroy requests above need
        // this flush to reach the compositor.
        wl_display_flush(display);
        wl_display_disconnect(display);
    }
}

// The listeners keep the State's bare address. It stays valid when the unique_ptr moves into the
// session, as the State itself does not move.
std::unique_ptr<WaylandSession> WaylandSession::Connect(const std::string& title) {
    auto state = std::make_unique<State>();
    state->shells.title = title;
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
    if (state->shells.layerShell == nullptr && state->shells.wmBase == nullptr) {
        throw std::runtime_error(
            "the Wayland compositor offers neither overlay layers (zwlr_layer_shell_v1) nor "
            "windows (xdg_wm_base)");
    }
    state->egl = std::make_unique<EglDisplay>(state->display);
    state->started = true;
    // Makes up for the outputs announced during the round trips, whose StartSurface calls were
    // ignored while `started` was false.
    for (auto& output : state->outputs) {
        state->StartSurface(*output);
    }
    wl_display_flush(state->display);
    return std::unique_ptr<WaylandSession>(new WaylandSession(std::move(state)));
}

WaylandSession::WaylandSession(std::unique_ptr<State> state) : state_(std::move(state)) {}

// Defined here, where State is a complete type, because the header only declares it and unique_ptr
// needs the whole type to delete it.
WaylandSession::~WaylandSession() = default;

void WaylandSession::SetInputHandler(std::function<void(SessionInput)> handler) {
    state_->input->SetInputHandler(std::move(handler));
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
    // Preparing to read fails while events are still queued, so those are handled first. Once it
    // succeeds, exactly one read or cancel must follow, or another thread reading this display
    // could wait forever.
    while (wl_display_prepare_read(display) != 0) {
        if (wl_display_dispatch_pending(display) < 0) {
            return lost();
        }
    }
    // A full socket sends the rest later; anything else shows as an error below.
    wl_display_flush(display);
    pollfd wait{wl_display_get_fd(display), POLLIN, 0};
    // A negative timeout would make poll wait without end, so -5 becomes 0, which only looks. A
    // signal returns -1: the read is cancelled and Dispatch still succeeds.
    const int ready = poll(&wait, 1, std::max(0, timeoutMilliseconds));
    if (ready > 0 && (wait.revents & POLLIN) != 0) {
        wl_display_read_events(display);
    } else {
        wl_display_cancel_read(display);
    }
    const bool hungUp = ready > 0 && (wait.revents & (POLLERR | POLLHUP)) != 0;
    // Events that arrived with the hang-up are handled before the loss is reported, since the
    // dispatch is evaluated first.
    if (wl_display_dispatch_pending(display) < 0 || wl_display_get_error(display) != 0 || hungUp) {
        return lost();
    }
    return true;
}

bool WaylandSession::Displaced() const {
    return state_->displacement.displaced();
}

// Empties the list, so a surface is reported once each time it is added; ownership stays with the
// outputs.
std::vector<OutputSurface*> WaylandSession::TakeShown() {
    std::vector<OutputSurface*> shown(state_->shown.begin(), state_->shown.end());
    state_->shown.clear();
    return shown;
}

// Leaves the list as it is: a second call before DropGone returns the same surfaces again.
std::vector<OutputSurface*> WaylandSession::TakeGone() {
    std::vector<OutputSurface*> gone;
    for (const auto& surface : state_->gone) {
        gone.push_back(surface.get());
    }
    return gone;
}

// Call it once whatever draws into these surfaces is released. The flush sends the requests their
// destruction queued without waiting for the next Dispatch.
void WaylandSession::DropGone() {
    state_->gone.clear();
    wl_display_flush(state_->display);
}

}  // namespace wayland
