#pragma once

#include "base/Bitmap.h"

// Every picture the program ships, drawn from code. The same build always draws the same
// pixels.

// "logo1.bmp": 512 x 256, the word mark in bright colours on black. The intro stretches it to
// a 2.5 : 1 rectangle, so it is drawn 1.25 times narrower; the letters cross the middle rows,
// and only their strokes (plus a faint halo) are bright enough to give birth to particles.
Bitmap DrawLogoPicture();

// "smoke.bmp": 128 x 128 soft grey cloud that tiles seamlessly.
Bitmap DrawSmokePicture();

// "shine.bmp": 128 x 128 glow, brightest along the middle row, cool on the left and warm on
// the right (the intro's sweeping edge picks one column).
Bitmap DrawShinePicture();

// The 140 x 70 preview: the word mark on black at its natural proportions.
Bitmap DrawPreviewPicture();
