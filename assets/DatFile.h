#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Bitmap.h"
#include "base/StringList.h"
#include "math/Vector3.h"

// A sound entry only reserves its name.
struct Sound {};

// A mesh entry: vertices as read, faces kept as raw 12-byte records.
struct Off {
    int32_t faceCount = 0;
    int32_t vertexCount = 0;
    std::vector<Vector3> vertices;
    std::vector<std::array<uint8_t, 12>> faces;
};

// A data container read whole into memory: named entries, JPEG images decoded to 24-bit RGB.
class DatFile {
  public:
    static constexpr int kMaxEntries = 100;

    // Loads the whole container; throws with a one-line message when it cannot.
    explicit DatFile(const std::string& fileName);
    ~DatFile();
    DatFile(const DatFile&) = delete;
    DatFile& operator=(const DatFile&) = delete;

    // The bitmap of the first entry of that name (case-insensitive), or null. Borrowed.
    const Bitmap* GetBitmap(const std::string& name) const;

    const StringList& names() const { return names_; }

  private:
    StringList names_;
    std::array<std::unique_ptr<Bitmap>, kMaxEntries> bitmaps_;
    std::array<std::unique_ptr<Sound>, kMaxEntries> sounds_;
    std::array<std::unique_ptr<Off>, kMaxEntries> meshes_;
};
