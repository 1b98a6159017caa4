#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "math/Vector3.h"

// One entry of a data container: its name and the payload bytes exactly as they follow the
// name table. The writer does not check that the payload suits the name's extension, so
// tests can write damaged containers too.
struct DatEntry {
    std::string name;
    std::vector<uint8_t> payload;
};

// An image entry: the JPEG stream preceded by its 32-bit length.
DatEntry ImageEntry(const std::string& name, const std::vector<uint8_t>& jpeg);

// A mesh entry: vertex count, face count, the vertices as three floats and the faces as three
// 32-bit vertex indices each, all little-endian.
DatEntry MeshEntry(const std::string& name, const std::vector<Vector3>& vertices,
                   const std::vector<std::array<int32_t, 3>>& faces);

// An entry that carries nothing, such as a sound placeholder.
DatEntry EmptyEntry(const std::string& name);

// The whole container: count, 64-byte name fields (zero-padded; a 64-byte name has no zero),
// payloads. Throws for names longer than 64 bytes or holding a zero byte.
std::vector<uint8_t> EncodeDatFile(const std::vector<DatEntry>& entries);

void WriteDatFile(const std::string& path, const std::vector<DatEntry>& entries);

void AppendInt32(std::vector<uint8_t>& bytes, int32_t value);
void AppendFloat(std::vector<uint8_t>& bytes, float value);

// Whole-file helpers; both throw with the path in the message.
std::vector<uint8_t> ReadFileBytes(const std::string& path);
// Writes beside the target and renames, so an interrupted run never leaves half a file.
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
