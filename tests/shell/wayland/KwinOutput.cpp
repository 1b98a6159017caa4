// kwin-output: changes one output of a KWin session through KWin's output-management protocol,
// as swaymsg's output command does for sway.
//   kwin-output INDEX scale S | INDEX transform T
// INDEX counts KWin's output devices in the order it announces them, from 0; S is a scale, T a
// wl_output transform (1 turns the output a quarter). Ends once KWin has applied the change.

#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kde-output-device-v2-client-protocol.h"
#include "kde-output-management-v2-client-protocol.h"

namespace {

// Filled by the listeners while events are dispatched. The proxies are plain pointers that main
// destroys by hand before the display closes.
struct Globals {
    kde_output_management_v2* management = nullptr;
    std::vector<kde_output_device_v2*> devices;
    // The devices' modes, made by the events that announce them, to be destroyed with them.
    std::vector<kde_output_device_mode_v2*> modes;
};

// Fills the listener slots whose events do not matter here. A slot cannot be left null, because
// libwayland aborts when an event arrives for a null handler.
template <typename... Args>
void Ignore(void*, kde_output_device_v2*, Args...) {}

void KeepMode(void* data, kde_output_device_v2*, kde_output_device_mode_v2* mode) {
    static_cast<Globals*>(data)->modes.push_back(mode);
}

// The slots are matched to the protocol's events by position alone. Several share a signature, so
// a wrong order among those would still compile. The table covers the events of version 1, the
// version the devices are bound with.
const kde_output_device_v2_listener kDeviceListener = {
    Ignore<int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*, int32_t>,
    Ignore<kde_output_device_mode_v2*>,
    KeepMode,
    Ignore<>,
    Ignore<wl_fixed_t>,
    Ignore<const char*>,
    Ignore<int32_t>,
    Ignore<const char*>,
    Ignore<const char*>,
    Ignore<const char*>,
    Ignore<uint32_t>,
    Ignore<uint32_t>,
    Ignore<uint32_t>,
    Ignore<uint32_t>,
    Ignore<const char*>};

void Announce(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto* globals = static_cast<Globals*>(data);
    if (std::strcmp(interface, kde_output_management_v2_interface.name) == 0) {
        globals->management = static_cast<kde_output_management_v2*>(
            wl_registry_bind(registry, name, &kde_output_management_v2_interface, 1));
    } else if (std::strcmp(interface, kde_output_device_v2_interface.name) == 0) {
        globals->devices.push_back(static_cast<kde_output_device_v2*>(
            wl_registry_bind(registry, name, &kde_output_device_v2_interface, 1)));
        // The listener is added in the same callback as the bind, before events of the new device
        // can be dispatched. Its data is the Globals object and not an element of the vector, so
        // growth of the vector does no harm.
        kde_output_device_v2_add_listener(globals->devices.back(), &kDeviceListener, globals);
    }
}

// An output that goes away keeps its place in devices, so indices do not shift during the run.
void Remove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener = {Announce, Remove};

// Lives in main and is written by the two callbacks below, which run only while main dispatches
// events, so it needs no lock.
enum class Outcome { Waiting, Applied, Failed };

void Applied(void* data, kde_output_configuration_v2*) {
    *static_cast<Outcome*>(data) = Outcome::Applied;
}

void Failed(void* data, kde_output_configuration_v2*) {
    *static_cast<Outcome*>(data) = Outcome::Failed;
}

// Both callbacks have the same type; swapping them would compile and turn success into failure.
const kde_output_configuration_v2_listener kConfigurationListener = {Applied, Failed};

struct DisplayCloser {
    void operator()(wl_display* display) const { wl_display_disconnect(display); }
};

}  // namespace

int main(int argc, char** argv) {
    char* end = nullptr;
    const unsigned long index = argc == 4 ? std::strtoul(argv[1], &end, 10) : 0;
    const double value = argc == 4 ? std::strtod(argv[3], nullptr) : 0;
    const std::string what = argc == 4 ? argv[2] : "";
    // The argument count is tested first, because end is still null when strtoul was not called.
    if (argc != 4 || *end != '\0' || (what != "scale" && what != "transform") || value < 0) {
        std::fprintf(stderr, "usage: kwin-output INDEX scale S | INDEX transform T\n");
        return 2;
    }
    std::unique_ptr<wl_display, DisplayCloser> display(wl_display_connect(nullptr));
    if (!display) {
        std::fprintf(stderr, "kwin-output: cannot connect to the Wayland display\n");
        return 1;
    }
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display.get());
    wl_registry_add_listener(registry, &kRegistryListener, &globals);
    // The registry's announcements are handled by the time this returns, so management and devices
    // are filled. Events of the devices bound during it may still arrive in the wait further down.
    wl_display_roundtrip(display.get());
    // With a single device, index 1 is refused here (1 >= 1), which keeps the lookups in devices
    // below within range.
    if (globals.management == nullptr || index >= globals.devices.size()) {
        std::fprintf(stderr,
                     "kwin-output: the compositor offers no output management or no "
                     "output %lu\n",
                     index);
        return 1;
    }
    kde_output_configuration_v2* configuration =
        kde_output_management_v2_create_configuration(globals.management);
    Outcome outcome = Outcome::Waiting;
    kde_output_configuration_v2_add_listener(configuration, &kConfigurationListener, &outcome);
    if (what == "scale") {
        // The scale travels as 24.8 fixed point, in steps of 1/256: 1.5 is sent as 384.
        kde_output_configuration_v2_scale(configuration, globals.devices[index],
                                          wl_fixed_from_double(value));
    } else {
        kde_output_configuration_v2_transform(configuration, globals.devices[index],
                                              int32_t(value));
    }
    kde_output_configuration_v2_apply(configuration);
    // Dispatching also flushes the requests queued above, then blocks until events arrive. If the
    // connection fails it returns -1, and the loop ends with outcome still Waiting.
    while (outcome == Outcome::Waiting && wl_display_dispatch(display.get()) >= 0) {
    }
    kde_output_configuration_v2_destroy(configuration);
    // The proxies go before the return, since the display they belong to is disconnected when
    // main's locals are destroyed.
    for (kde_output_device_mode_v2* mode : globals.modes) {
        kde_output_device_mode_v2_destroy(mode);
    }
    for (kde_output_device_v2* device : globals.devices) {
        kde_output_device_v2_destroy(device);
    }
    kde_output_management_v2_destroy(globals.management);
    wl_registry_destroy(registry);
    // Waiting counts as failure too: it means the connection broke before an answer came.
    if (outcome != Outcome::Applied) {
        std::fprintf(stderr, "kwin-output: the compositor did not apply the change\n");
        return 1;
    }
    return 0;
}
