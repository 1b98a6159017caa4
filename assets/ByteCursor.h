#pragma once

#include <cstddef>
#include <cstdint>

// Reads little-endian fields from a byte range and never past its end.
class ByteCursor {
  public:
    ByteCursor(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    size_t remaining() const { return size_ - position_; }

    // False, reading nothing, when fewer than four bytes remain.
    bool ReadInt32(int32_t& value) {
        const uint8_t* bytes = Take(4);
        if (bytes == nullptr) {
            return false;
        }
        value = static_cast<int32_t>(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 |
                                     uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
        return true;
    }

    // The next count bytes, or null, reading nothing, when fewer remain.
    const uint8_t* Take(size_t count) {
        if (count > remaining()) {
            return nullptr;
        }
        const uint8_t* start = data_ + position_;
        position_ += count;
        return start;
    }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};
