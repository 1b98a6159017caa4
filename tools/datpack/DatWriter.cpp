#include "tools/datpack/DatWriter.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

constexpr size_t kNameSize = 64;

}  // namespace

void AppendInt32(std::vector<uint8_t>& bytes, int32_t value) {
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<uint8_t>(bits >> shift));
    }
}

void AppendFloat(std::vector<uint8_t>& bytes, float value) {
    int32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    AppendInt32(bytes, bits);
}

DatEntry ImageEntry(const std::string& name, const std::vector<uint8_t>& jpeg) {
    DatEntry entry{name, {}};
    AppendInt32(entry.payload, static_cast<int32_t>(jpeg.size()));
    entry.payload.insert(entry.payload.end(), jpeg.begin(), jpeg.end());
    return entry;
}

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

std::vector<uint8_t> EncodeDatFile(const std::vector<DatEntry>& entries) {
    std::vector<uint8_t> bytes;
    AppendInt32(bytes, static_cast<int32_t>(entries.size()));
    for (const DatEntry& entry : entries) {
        if (entry.name.size() > kNameSize) {
            throw std::runtime_error("Entry name longer than 64 bytes: " + entry.name);
        }
        if (entry.name.find('\0') != std::string::npos) {
            throw std::runtime_error("Entry name holds a zero byte");
        }
        bytes.insert(bytes.end(), entry.name.begin(), entry.name.end());
        bytes.insert(bytes.end(), kNameSize - entry.name.size(), 0);
    }
    for (const DatEntry& entry : entries) {
        bytes.insert(bytes.end(), entry.payload.begin(), entry.payload.end());
    }
    return bytes;
}

void WriteDatFile(const std::string& path, const std::vector<DatEntry>& entries) {
    WriteFileBytes(path, EncodeDatFile(entries));
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw std::runtime_error("Cannot open file " + path);
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                               std::istreambuf_iterator<char>());
    if (file.bad()) {
        throw std::runtime_error("Cannot read file " + path);
    }
    return bytes;
}

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::string partial = path + ".partial";
    {
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        file.close();
        if (!file) {
            std::remove(partial.c_str());
            throw std::runtime_error("Cannot write file " + path);
        }
    }
    if (std::rename(partial.c_str(), path.c_str()) != 0) {
        std::remove(partial.c_str());
        throw std::runtime_error("Cannot write file " + path);
    }
}
