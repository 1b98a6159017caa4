// kwin-key: types one key into a KWin session through KWin's fake-input protocol, as wtype does
// through the virtual-keyboard protocol that KWin lacks. KWin offers fake input only to clients
// it trusts: run it as the compositor's user, with KWin started by tools/with-kwin.
//   kwin-key [-s MS] [KEYCODE]
// -s waits before the key (the device joins the seat first, and a client then asks for its
// keyboard); KEYCODE is a Linux key code (30, A).

#include <wayland-client.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "fake-input-client-protocol.h"

namespace {

struct Globals {
    org_kde_kwin_fake_input* input = nullptr;
};

void Announce(void* data, wl_registry* registry, uint32_t name, const char* interface,
              uint32_t version) {
    auto* globals = static_cast<Globals*>(data);
    // Key presses came with the fourth version.
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4) {
        globals->input = static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
    }
}

void Remove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener = {Announce, Remove};

struct DisplayCloser {
    void operator()(wl_display* display) const { wl_display_disconnect(display); }
};

bool ReadNumber(const char* text, unsigned long& number) {
    char* end = nullptr;
    number = std::strtoul(text, &end, 10);
    return *text != '\0' && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
    unsigned long before = 0;
    unsigned long key = 30;
    int opt = 0;
    while ((opt = getopt(argc, argv, "s:")) != -1) {
        if (opt == '?' || !ReadNumber(optarg, before)) {
            std::fprintf(stderr, "usage: kwin-key [-s MS] [KEYCODE]\n");
            return 2;
        }
    }
    if (optind + 1 == argc && !ReadNumber(argv[optind], key)) {
        std::fprintf(stderr, "kwin-key: %s is no key code\n", argv[optind]);
        return 2;
    }
    std::unique_ptr<wl_display, DisplayCloser> display(wl_display_connect(nullptr));
    if (!display) {
        std::fprintf(stderr, "kwin-key: cannot connect to the Wayland display\n");
        return 1;
    }
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display.get());
    wl_registry_add_listener(registry, &kRegistryListener, &globals);
    wl_display_roundtrip(display.get());
    if (globals.input == nullptr) {
        std::fprintf(stderr,
                     "kwin-key: the compositor offers this client no fake input (version 4)\n");
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(globals.input, "Quindle tests", "types test keys");
    wl_display_roundtrip(display.get());
    usleep(useconds_t(before * 1000));
    org_kde_kwin_fake_input_keyboard_key(globals.input, uint32_t(key),
                                         WL_KEYBOARD_KEY_STATE_PRESSED);
    org_kde_kwin_fake_input_keyboard_key(globals.input, uint32_t(key),
                                         WL_KEYBOARD_KEY_STATE_RELEASED);
    const bool sent = wl_display_roundtrip(display.get()) >= 0;
    org_kde_kwin_fake_input_destroy(globals.input);
    wl_registry_destroy(registry);
    if (!sent) {
        std::fprintf(stderr, "kwin-key: the compositor closed the connection\n");
        return 1;
    }
    return 0;
}
