#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "wayland/WaylandSession.h"

struct wl_keyboard;
struct wl_pointer;
struct wl_seat;
struct wl_surface;

namespace wayland {

// The keyboards and pointers of the compositor's seats: what the user does that ends a saver,
// and which of the saver's surfaces each keyboard is on. Key presses, button presses, scrolls
// and pointer motion count; the keys already held when a surface gains the focus (the one that
// started the saver from a terminal, say) do not.
class SeatInput {
  public:
    // The highest version of wl_seat whose events the listeners handle.
    static constexpr uint32_t kSeatVersion = 5;

    // `focusChanged` is called whenever a keyboard enters or leaves a surface.
    explicit SeatInput(std::function<void()> focusChanged);
    ~SeatInput();
    SeatInput(const SeatInput&) = delete;
    SeatInput& operator=(const SeatInput&) = delete;

    // Called for every press, scroll and motion.
    void SetInputHandler(std::function<void(SessionInput)> handler) {
        onInput_ = std::move(handler);
    }

    // Follows a seat the registry announced, bound at kSeatVersion at most.
    void AddSeat(wl_seat* seat);

    // Whether a keyboard is on one of the saver's surfaces.
    bool HoldsKeyboard() const;

    // Whether any seat offers a keyboard.
    bool SeatHasKeyboard() const;

    // A surface that goes: no keyboard is on it from now on.
    void ForgetSurface(wl_surface* surface);

  private:
    struct Listeners;

    void Capabilities(wl_seat* seat, uint32_t capabilities);
    void KeyboardFocus(wl_keyboard* keyboard, wl_surface* surface);
    void Report(SessionInput input) {
        if (onInput_) {
            onInput_(input);
        }
    }

    std::function<void()> focusChanged_;
    std::function<void(SessionInput)> onInput_;
    // One entry a seat in each: its keyboard and pointer once it offers them, and the surface
    // its keyboard is on, null while on none of ours.
    std::vector<wl_seat*> seats_;
    std::vector<wl_keyboard*> keyboards_;
    std::vector<wl_surface*> keyboardFocus_;
    std::vector<wl_pointer*> pointers_;
};

}  // namespace wayland
