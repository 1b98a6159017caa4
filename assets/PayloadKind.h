#pragma once

#include <string>

// What an entry of a data container carries, decided by its name alone.
enum class PayloadKind {
    Image,  // "bmp": a 32-bit length and one JPEG stream
    Sound,  // "snd": nothing, the entry only reserves its name
    Mesh,   // "off": vertex count, face count, vertices, faces
    None,   // any other extension: nothing
};

// The lower-cased part of the name after its first ".", or the whole name when it has none.
std::string ExtensionOf(const std::string& name);

PayloadKind PayloadKindOf(const std::string& name);
