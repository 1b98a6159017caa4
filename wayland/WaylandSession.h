#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gfx/Control.h"
#include "gfx/GlSurface.h"

namespace wayland {

// What the user did that a saver ends on.
enum class SessionInput { Key, Button, Motion };

// The saver's surface on one output: an overlay that covers the whole output above every window
// and panel and takes the keyboard (or a full-screen window on the output where the compositor
// has no layer shell). Its client size is the output's size in pixels.
class OutputSurface : public gfx::Control {
  public:
    // The output's name as the compositor gives it ("HEADLESS-1"), or "output N" before it has.
    virtual const std::string& outputName() const = 0;

    // An OpenGL context (desktop OpenGL, compatibility profile) that draws into this surface.
    // The surface must outlive it. Throws std::runtime_error with one line when EGL cannot make
    // one.
    virtual std::unique_ptr<gfx::GlSurface> MakeGlSurface() = 0;

    // Hands a new size from the compositor to the resize handler; call it with the surface's
    // context current. Nothing when the size has not changed.
    virtual void ApplyResize() = 0;

    // Every buffer swap of the surface's context asks the compositor to say when it wants the
    // next frame; it says so (the handler is called, during Dispatch) once it has shown the
    // frame and is ready for another, and never while it does not show the surface.
    virtual void SetOnFrameWanted(std::function<void()> handler) = 0;

    // Whether the last swap asked the compositor for the next frame and it has not answered.
    // False after a swap that failed, whose request goes nowhere.
    virtual bool AwaitingCompositor() const = 0;
};

// A connection to the Wayland compositor of this session (WAYLAND_DISPLAY), following its
// outputs as they come and go, with a saver surface on each, and the input of its seats.
class WaylandSession {
  public:
    // Throws std::runtime_error with one line when there is no compositor, it offers no way
    // to show a surface over a whole output, or EGL does not work with it. `title` names the
    // full-screen windows of a compositor without layer shell.
    static std::unique_ptr<WaylandSession> Connect(const std::string& title);
    ~WaylandSession();
    WaylandSession(const WaylandSession&) = delete;
    WaylandSession& operator=(const WaylandSession&) = delete;

    // Called, during Dispatch, for every key press, button press, scroll and pointer motion
    // that reaches a saver surface.
    void SetInputHandler(std::function<void(SessionInput)> handler);

    // Sends what is queued, waits up to `timeoutMilliseconds` for the compositor (a signal cuts
    // the wait short) and handles its events. False, with the reason in `why`, when the
    // connection is lost or the compositor reported an error.
    bool Dispatch(int timeoutMilliseconds, std::string& why);

    // Whether another client has taken the keyboard that the saver's overlays held (a locker's
    // input grab, another overlay): its surfaces have stepped below the overlays there and
    // should draw nothing until the keyboard comes back. Never for full-screen windows.
    bool Displaced() const;

    // Surfaces that the compositor has sized since the last call, ready to draw into.
    std::vector<OutputSurface*> TakeShown();

    // Surfaces whose output went away (or that the compositor closed) since the last call.
    // Their owners release what draws into them; DropGone then destroys them.
    std::vector<OutputSurface*> TakeGone();
    void DropGone();

    struct State;

  private:
    explicit WaylandSession(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace wayland
