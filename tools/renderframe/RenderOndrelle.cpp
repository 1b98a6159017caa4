// The renderer draws Ondrelle.

#include "saver/ondrelle/Ondrelle.h"
#include "tools/renderframe/RenderedModule.h"

// The second callback returns 1 on every call, so it brings no variation between runs.
std::unique_ptr<SaverModule> MakeRenderedModule(std::function<uint32_t()> ticks) {
    return std::make_unique<Ondrelle>(std::move(ticks), [] { return 1u; });
}
