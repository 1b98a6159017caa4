#pragma once

#include "math/Vector3.h"

// The intro's immediate-mode layers. They draw with whatever textures and blending the frame has
// set up; the logo lies in the plane z = 0 from x = -0.5 to 0.5 and y = -0.2 to 0.2.

// Five quads from just right of the edge towards the viewer: unit 0 shows the logo column at the
// edge, unit 1 the smoke image shifted with the edge.
void DrawStreak(float reveal, float fade);

// The logo uncovered up to the edge, then a soft edge 0.05 wide that fades to nothing.
void DrawLogoLayer(float reveal, float logoAlpha);

// Two glowing strips either side of the line x = p + 0.02, drawn twice to double their light.
void DrawShine(float reveal, float fade);

// A diamond of radius 0.2 showing the smoke image, opaque at most 0.2 in its centre.
void DrawSmokePuff(const Vector3& pos, float life);

// A white point fading into a reddish tail behind it and a short tip ahead.
void DrawSpark(const Vector3& pos, const Vector3& vel, float life);
