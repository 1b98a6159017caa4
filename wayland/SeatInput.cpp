/*
 * Turns the events of the compositor's seats into input reports and a record of which surface each
 * keyboard is on. AddSeat starts listening to a seat, Capabilities then obtains its devices, and
 * their listeners lead to Report or KeyboardFocus. Four vectors share one index per seat, so they
 * must grow together. The listeners hold a plain pointer to this object, which therefore has to
 * stay in place while events are dispatched.
 */
#include "wayland/SeatInput.h"

#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>

namespace wayland {

// The listeners, nested so that they reach the seat input's own calls.
struct SeatInput::Listeners {
    // The keymap comes as a file descriptor that the client owns; without the close, one would
    // leak with every keymap sent.
    static void KeyboardKeymap(void*, wl_keyboard*, uint32_t, int32_t fd, uint32_t) { close(fd); }
    // The array of keys already held is left unread, which keeps those keys out of the reports.
    static void KeyboardEnter(void* data, wl_keyboard* keyboard, uint32_t, wl_surface* surface,
                              wl_array*) {
        static_cast<SeatInput*>(data)->KeyboardFocus(keyboard, surface);
    }
    static void KeyboardLeave(void* data, wl_keyboard* keyboard, uint32_t, wl_surface*) {
        static_cast<SeatInput*>(data)->KeyboardFocus(keyboard, nullptr);
    }
    static void KeyboardKey(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t,
                            uint32_t state) {
        // Releases are ignored, so letting go of a key that was held when the focus came reports
        // nothing.
        if (state == WL_KEYBOARD_KEY_STATE_PRESSED) {
            static_cast<SeatInput*>(data)->Report(SessionInput::Key);
        }
    }
    // Events of no interest still need a function: libwayland aborts the program when an event
    // arrives for a null listener entry.
    static void KeyboardModifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t,
                                  uint32_t) {}
    static void KeyboardRepeat(void*, wl_keyboard*, int32_t, int32_t) {}
    static constexpr wl_keyboard_listener kKeyboard = {KeyboardKeymap,    KeyboardEnter,
                                                       KeyboardLeave,     KeyboardKey,
                                                       KeyboardModifiers, KeyboardRepeat};

    static void PointerEnter(void*, wl_pointer*, uint32_t, wl_surface*, wl_fixed_t, wl_fixed_t) {}
    static void PointerLeave(void*, wl_pointer*, uint32_t, wl_surface*) {}
    static void PointerMotion(void* data, wl_pointer*, uint32_t, wl_fixed_t, wl_fixed_t) {
        static_cast<SeatInput*>(data)->Report(SessionInput::Motion);
    }
    static void PointerButton(void* data, wl_pointer*, uint32_t, uint32_t, uint32_t,
                              uint32_t state) {
        if (state == WL_POINTER_BUTTON_STATE_PRESSED) {
            static_cast<SeatInput*>(data)->Report(SessionInput::Button);
        }
    }
    // A turn of the wheel is a button press on X; here it comes as an axis event.
    static void PointerAxis(void* data, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {
        static_cast<SeatInput*>(data)->Report(SessionInput::Button);
    }
    static void PointerFrame(void*, wl_pointer*) {}
    static void PointerAxisSource(void*, wl_pointer*, uint32_t) {}
    static void PointerAxisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
    static void PointerAxisDiscrete(void*, wl_pointer*, uint32_t, int32_t) {}
    // The null entry is for an event that wl_pointer sends from version 8 on. Pointers take the
    // version of their seat, so raising kSeatVersion that far needs a handler here.
    static constexpr wl_pointer_listener kPointer = {
        PointerEnter, PointerLeave,      PointerMotion,   PointerButton,       PointerAxis,
        PointerFrame, PointerAxisSource, PointerAxisStop, PointerAxisDiscrete, nullptr};

    static void SeatCapabilities(void* data, wl_seat* seat, uint32_t capabilities) {
        static_cast<SeatInput*>(data)->Capabilities(seat, capabilities);
    }
    static void SeatName(void*, wl_seat*, const char*) {}
    static constexpr wl_seat_listener kSeat = {SeatCapabilities, SeatName};
};

SeatInput::SeatInput(std::function<void()> focusChanged) : focusChanged_(std::move(focusChanged)) {}

// Devices go before the seats they came from. A slot is null where the seat has not offered that
// device.
SeatInput::~SeatInput() {
    for (wl_keyboard* keyboard : keyboards_) {
        if (keyboard != nullptr) {
            wl_keyboard_destroy(keyboard);
        }
    }
    for (wl_pointer* pointer : pointers_) {
        if (pointer != nullptr) {
            wl_pointer_destroy(pointer);
        }
    }
    for (wl_seat* seat : seats_) {
        wl_seat_destroy(seat);
    }
}

void SeatInput::AddSeat(wl_seat* seat) {
    // All four entries exist before the listener is added, so Capabilities finds a slot for any
    // seat that reports.
    seats_.push_back(seat);
    keyboards_.push_back(nullptr);
    keyboardFocus_.push_back(nullptr);
    pointers_.push_back(nullptr);
    wl_seat_add_listener(seat, &Listeners::kSeat, this);
}

void SeatInput::Capabilities(wl_seat* seat, uint32_t capabilities) {
    // A seat reports its capabilities again when they change; ask for each device once.
    const size_t index = size_t(std::find(seats_.begin(), seats_.end(), seat) - seats_.begin());
    // The capabilities are a bit mask: a first report of 3 has both pointer (1) and keyboard (2)
    // set and obtains both devices, while a repeat of it finds the slots filled and does nothing.
    if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0 && keyboards_[index] == nullptr) {
        keyboards_[index] = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(keyboards_[index], &Listeners::kKeyboard, this);
    }
    if ((capabilities & WL_SEAT_CAPABILITY_POINTER) != 0 && pointers_[index] == nullptr) {
        pointers_[index] = wl_seat_get_pointer(seat);
        wl_pointer_add_listener(pointers_[index], &Listeners::kPointer, this);
    }
}

// Stores the surface a keyboard entered, or null when it left. Wayland sends the leave before the
// enter when the focus moves between two surfaces, so focusChanged_ runs twice and HoldsKeyboard
// can be false in between.
void SeatInput::KeyboardFocus(wl_keyboard* keyboard, wl_surface* surface) {
    const auto found = std::find(keyboards_.begin(), keyboards_.end(), keyboard);
    if (found == keyboards_.end()) {
        return;
    }
    // Stored before the call below, so that the handler sees the new state through HoldsKeyboard.
    keyboardFocus_[size_t(found - keyboards_.begin())] = surface;
    focusChanged_();
}

bool SeatInput::HoldsKeyboard() const {
    return std::any_of(keyboardFocus_.begin(), keyboardFocus_.end(),
                       [](wl_surface* surface) { return surface != nullptr; });
}

// Goes by the keyboards obtained, so it is false until a seat's capabilities have been dispatched.
bool SeatInput::SeatHasKeyboard() const {
    return std::any_of(keyboards_.begin(), keyboards_.end(),
                       [](wl_keyboard* keyboard) { return keyboard != nullptr; });
}

// Does not call focusChanged_, unlike KeyboardFocus: a caller that cares about the change has to
// ask HoldsKeyboard itself.
void SeatInput::ForgetSurface(wl_surface* surface) {
    std::replace(keyboardFocus_.begin(), keyboardFocus_.end(), surface,
                 static_cast<wl_surface*>(nullptr));
}

}  // namespace wayland
