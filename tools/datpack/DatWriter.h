#pragma once

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "math/Vector3.h"
#include "system/RegularFile.h"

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

// The entry count and the name table, with the same checks.
std::vector<uint8_t> EncodeNameTable(const std::vector<std::string>& names);

// A container written as it goes, so that no payload needs to be held whole: the constructor
// writes the count and the name table, Write appends payload bytes (each entry's, in entry
// order), Commit puts the file in place. Without a Commit the file at `path` stays as it was.
// Throws "Cannot write <path>: <reason>", and refuses a path that is not a regular file.
class DatFileWriter {
  public:
    DatFileWriter(const std::string& path, const std::vector<std::string>& names);

    void Write(const uint8_t* bytes, size_t size);
    void Commit();

  private:
    sys::RegularFileWriter file_;
};

void WriteDatFile(const std::string& path, const std::vector<DatEntry>& entries);

void AppendInt32(std::vector<uint8_t>& bytes, int32_t value);
void AppendFloat(std::vector<uint8_t>& bytes, float value);

// The largest input file: an entry's length is a 32-bit signed number.
constexpr uint64_t kMaxInputBytes = uint64_t(INT32_MAX);

// Whole-file helpers; both throw with the path in the message. Reading takes only regular
// files; writing goes through sys::RegularFileWriter, so an interrupted run never leaves
// half a file and a FIFO, a device or a link in the way is refused.
std::vector<uint8_t> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
