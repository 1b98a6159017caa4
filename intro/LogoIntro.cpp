#include "intro/LogoIntro.h"

#include "intro/IntroPlayer.h"
#include "platform/Clock.h"

namespace {

// The intro runs at most once per process. The player is never destroyed: when the process
// ends the GL context it would release its textures into is already gone.
IntroPlayer& ProcessIntro() {
    static IntroPlayer* intro = new IntroPlayer(platform::TickCount);
    return *intro;
}

}  // namespace

void InitIntro(GLV& view) {
    ProcessIntro().Init(view);
}

int RenderIntroFrame() {
    return ProcessIntro().RenderFrame();
}

void SetIntroTickSource(std::function<uint32_t()> ticks) {
    ProcessIntro().SetTickSource(std::move(ticks));
}
