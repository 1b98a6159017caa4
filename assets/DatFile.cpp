#include "assets/DatFile.h"

#include <cstring>
#include <stdexcept>
#include <string>

#include "assets/ByteCursor.h"
#include "assets/PayloadKind.h"
#include "jpeg/JpegDecoder.h"
#include "system/ErrorWithCause.h"
#include "system/RegularFile.h"

namespace {

constexpr size_t kNameSize = 64;
constexpr size_t kRecordSize = 12;

std::runtime_error Damaged(const std::string& fileName, const std::string& why) {
    return std::runtime_error("Damaged data file " + fileName + ": " + why);
}

float FloatFromLittleEndian(const uint8_t* bytes) {
    const uint32_t bits = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                          uint32_t(bytes[3]) << 24;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::unique_ptr<Bitmap> ReadImage(ByteCursor& cursor, const std::string& fileName,
                                  const std::string& name) {
    int32_t length = 0;
    // The length belongs to the image's payload: a file cut anywhere in it is a stream that
    // ran out, and the cause says where.
    if (!cursor.ReadInt32(length)) {
        throw sys::ErrorWithCause("Stream read error",
                                  fileName + ": it ends inside the length of image " + name);
    }
    if (length < 0) {
        throw Damaged(fileName, "image " + name + " has a negative length");
    }
    const uint8_t* stream = cursor.Take(static_cast<size_t>(length));
    if (stream == nullptr) {
        throw sys::ErrorWithCause("Stream read error", fileName + ": image " + name + " needs " +
                                                           std::to_string(length) +
                                                           " bytes, more than remain");
    }
    try {
        return std::make_unique<Bitmap>(DecodeJpeg(stream, static_cast<size_t>(length)));
    } catch (const sys::ErrorWithCause& error) {
        // The message stays the decoder's; the cause says which file and which picture.
        throw sys::ErrorWithCause(error.what(),
                                  fileName + ", image " + name + ": " + error.cause());
    }
}

std::unique_ptr<Off> ReadMesh(ByteCursor& cursor, const std::string& fileName,
                              const std::string& name) {
    int32_t vertexCount = 0;
    int32_t faceCount = 0;
    if (!cursor.ReadInt32(vertexCount) || !cursor.ReadInt32(faceCount)) {
        throw Damaged(fileName, "it ends inside the counts of mesh " + name);
    }
    if (vertexCount < 0 || faceCount < 0) {
        throw Damaged(fileName, "mesh " + name + " has a negative count");
    }
    // Both counts are below 2^31, so this sum cannot overflow 64 bits. Checking it against
    // the rest of the file first keeps a damaged count from causing a huge allocation.
    const uint64_t needed = (uint64_t(vertexCount) + uint64_t(faceCount)) * kRecordSize;
    if (needed > cursor.remaining()) {
        throw Damaged(fileName, "mesh " + name + " needs " + std::to_string(needed) +
                                    " bytes but only " + std::to_string(cursor.remaining()) +
                                    " remain");
    }
    auto mesh = std::make_unique<Off>();
    mesh->vertexCount = vertexCount;
    mesh->faceCount = faceCount;
    mesh->vertices.resize(static_cast<size_t>(vertexCount));
    const uint8_t* vertexBytes = cursor.Take(size_t(vertexCount) * kRecordSize);
    for (Vector3& vertex : mesh->vertices) {
        vertex = Vector3(FloatFromLittleEndian(vertexBytes), FloatFromLittleEndian(vertexBytes + 4),
                         FloatFromLittleEndian(vertexBytes + 8));
        vertexBytes += kRecordSize;
    }
    mesh->faces.resize(static_cast<size_t>(faceCount));
    const uint8_t* faceBytes = cursor.Take(size_t(faceCount) * kRecordSize);
    for (auto& face : mesh->faces) {
        std::memcpy(face.data(), faceBytes, kRecordSize);
        faceBytes += kRecordSize;
    }
    return mesh;
}

}  // namespace

DatFile::DatFile(const std::string& fileName) {
    // The format has no limit of its own beyond 32-bit lengths; a gigabyte is far beyond any
    // real container and keeps a wrong file from taking all memory.
    const std::vector<uint8_t> bytes = sys::ReadRegularFile(fileName, uint64_t(1) << 30);
    ByteCursor cursor(bytes.data(), bytes.size());

    int32_t count = 0;
    if (!cursor.ReadInt32(count)) {
        throw Damaged(fileName, "it ends inside the entry count");
    }
    if (count > kMaxEntries) {
        throw Damaged(fileName,
                      std::to_string(count) + " entries, more than " + std::to_string(kMaxEntries));
    }
    // A count of zero or less is an empty container.
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* field = cursor.Take(kNameSize);
        if (field == nullptr) {
            throw Damaged(fileName, "it ends inside the name table");
        }
        const char* text = reinterpret_cast<const char*>(field);
        names_.emplace_back(text, strnlen(text, kNameSize));
    }

    for (size_t k = 0; k < names_.size(); ++k) {
        const std::string& name = names_[k];
        switch (PayloadKindOf(name)) {
            case PayloadKind::Image:
                bitmaps_[k] = ReadImage(cursor, fileName, name);
                break;
            case PayloadKind::Sound:
                sounds_[k] = std::make_unique<Sound>();
                break;
            case PayloadKind::Mesh:
                meshes_[k] = ReadMesh(cursor, fileName, name);
                break;
            case PayloadKind::None:
                break;
        }
    }
}

DatFile::~DatFile() = default;

const Bitmap* DatFile::GetBitmap(const std::string& name) const {
    const int index = IndexOfNoCase(names_, name);
    return index < 0 ? nullptr : bitmaps_[static_cast<size_t>(index)].get();
}
