#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "math/Vector3.h"

// A triangle mesh as the data container stores it.
struct MeshData {
    std::vector<Vector3> vertices;
    std::vector<std::array<int32_t, 3>> faces;  // vertex indices
};

// Reads the common OFF text format, triangles only:
//   OFF
//   V F E          (E, the edge count, is ignored)
//   x y z          (V lines)
//   3 a b c        (F lines, indices from 0)
// Whitespace and line breaks are free; "#" starts a comment. Throws with the line number.
MeshData ParseOffText(const std::string& text);
