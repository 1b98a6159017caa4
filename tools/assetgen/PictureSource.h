#pragma once

#include <string>

#include "base/Bitmap.h"

// The C++ source that implements assets/pictures/EmbeddedPictures.h with these pictures as constant
// pixel arrays.
std::string EmbeddedPicturesSource(const Bitmap& preview);
