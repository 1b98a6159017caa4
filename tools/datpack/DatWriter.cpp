/*
 * Lays out a container as a name table followed by the entries' payloads, back to back in the
 * order of the names. The table gives no offset, size or kind, so a payload has to carry whatever
 * lengths are needed to find its end. EncodeDatFile builds these bytes in memory; WriteDatFile
 * sends the same bytes through DatFileWriter, which wants the names first, then the payloads, then
 * Commit.
 */
#include "tools/datpack/DatWriter.h"

#include <cstring>
#include <stdexcept>

namespace {

// A name of exactly 64 bytes fills its slot and has no zero after it.
constexpr size_t kNameSize = 64;

std::vector<std::string> NamesOf(const std::vector<DatEntry>& entries) {
    std::vector<std::string> names;
    for (const DatEntry& entry : entries) {
        names.push_back(entry.name);
    }
    return names;
}

}  // namespace

// Least significant byte first on any machine: 0x01020304 goes out as 04 03 02 01. The shifts work
// on the unsigned bits, so -2 becomes FE FF FF FF.
void AppendInt32(std::vector<uint8_t>& bytes, int32_t value) {
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<uint8_t>(bits >> shift));
    }
}

// Keeps the float's bit pattern instead of converting its value: 1.0f goes out as 00 00 80 3F.
void AppendFloat(std::vector<uint8_t>& bytes, float value) {
    int32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    AppendInt32(bytes, bits);
}

DatEntry ImageEntry(const std::string& name, const std::vector<uint8_t>& jpeg) {
    DatEntry entry{name, {}};
    entry.payload.reserve(4 + jpeg.size());
    AppendInt32(entry.payload, static_cast<int32_t>(jpeg.size()));
    entry.payload.insert(entry.payload.end(), jpeg.begin(), jpeg.end());
    return entry;
}

// Both counts come before the data: 3 vertices and 1 face take 8 + 36 + 12 = 56 bytes.
DatEntry MeshEntry(const std::string& name, const std::vector<Vector3>& vertices,
                   const std::vector<std::array<int32_t, 3>>& faces) {
    DatEntry entry{name, {}};
    AppendInt32(entry.payload, static_cast<int32_t>(vertices.size()));
    AppendInt32(entry.payload, static_cast<int32_t>(faces.size()));
    for (const Vector3& v : vertices) {
        AppendFloat(entry.payload, v.x);
        AppendFloat(entry.payload, v.y);
        AppendFloat(entry.payload, v.z);
    }
    for (const auto& face : faces) {
        for (int32_t index : face) {
            AppendInt32(entry.payload, index);
        }
    }
    return entry;
}

DatEntry EmptyEntry(const std::string& name) {
    return DatEntry{name, {}};
}

std::vector<uint8_t> EncodeNameTable(const std::vector<std::string>& names) {
    std::vector<uint8_t> bytes;
    AppendInt32(bytes, static_cast<int32_t>(names.size()));
    for (const std::string& name : names) {
        if (name.size() > kNameSize) {
            throw std::runtime_error("Entry name longer than 64 bytes: " + name);
        }
        // Zeros pad the slot, so one inside a name would look like its end.
        if (name.find('\0') != std::string::npos) {
            throw std::runtime_error("Entry name holds a zero byte");
        }
        bytes.insert(bytes.end(), name.begin(), name.end());
        // "logo1.bmp" has 9 bytes and gets 55 zeros.
        bytes.insert(bytes.end(), kNameSize - name.size(), 0);
    }
    return bytes;
}

std::vector<uint8_t> EncodeDatFile(const std::vector<DatEntry>& entries) {
    std::vector<uint8_t> bytes = EncodeNameTable(NamesOf(entries));
    for (const DatEntry& entry : entries) {
        bytes.insert(bytes.end(), entry.payload.begin(), entry.payload.end());
    }
    return bytes;
}

DatFileWriter::DatFileWriter(const std::string& path, const std::vector<std::string>& names)
    : file_(path) {
    const std::vector<uint8_t> table = EncodeNameTable(names);
    file_.Write(table.data(), table.size());
}

void DatFileWriter::Write(const uint8_t* bytes, size_t size) {
    file_.Write(bytes, size);
}

void DatFileWriter::Commit() {
    file_.Commit();
}

void WriteDatFile(const std::string& path, const std::vector<DatEntry>& entries) {
    DatFileWriter file(path, NamesOf(entries));
    for (const DatEntry& entry : entries) {
        file.Write(entry.payload.data(), entry.payload.size());
    }
    // Reached only when every payload was written; an exception before it leaves the file
    // uncommitted.
    file.Commit();
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
    // An entry's length is a 32-bit signed number; a FIFO or a device is never read at all.
    return sys::ReadRegularFile(path, kMaxInputBytes);
}

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    sys::WriteRegularFile(path, bytes.data(), bytes.size());
}
