#pragma once

#include <cstdint>
#include <functional>

class GLV;

// The logo intro that plays once before the effect.

// Opens "logo.dat" in the current folder, makes the textures and particles. Throws when the
// container cannot be read or lacks one of its three images.
void InitIntro(GLV& view);

// Draws and presents one frame and returns 1; returns 0, having presented nothing and released
// everything, once the intro is over.
int RenderIntroFrame();

// The millisecond tick source of the intro's clock; tests step it by hand.
void SetIntroTickSource(std::function<uint32_t()> ticks);
