/*
 * Forwards each step of a saver turn to the module and adds the front end's optional callbacks. It
 * holds references to the module and the view, so both must outlive it.
 */
#include "shell/ModuleTurns.h"

#include <utility>

#include "saver/SaverModule.h"

ModuleTurns::ModuleTurns(SaverModule& module, GLV& view, std::function<void()> focusWindow,
                         std::function<void()> introFrameDone)
    : module_(module),
      view_(view),
      focusWindow_(std::move(focusWindow)),
      introFrameDone_(std::move(introFrameDone)) {}

void ModuleTurns::FocusWindow() {
    if (focusWindow_) {
        focusWindow_();
    }
}

void ModuleTurns::InitIntro() {
    module_.InitIntro(view_);
}

int ModuleTurns::RenderIntroFrame() {
    // Kept across the callback, which therefore also runs after the last intro frame.
    const int running = module_.RenderIntroFrame();
    if (introFrameDone_) {
        introFrameDone_();
    }
    return running;
}

void ModuleTurns::AfterIntro() {
    module_.AfterIntro();
}

void ModuleTurns::RenderFrame() {
    module_.RenderFrame();
}
