#pragma once

#include <cstdint>

// Read-only views of the quad cloud's process-wide state. Both start with the process (time 0,
// two clearing frames) and only Saver::RenderFrame changes them; nothing resets them.
float EffectRunningTime();
int32_t EffectClearFramesLeft();
