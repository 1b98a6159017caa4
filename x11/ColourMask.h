#pragma once

#include <cstdint>

namespace x11 {

// Between 8-bit colour channels and the bits a TrueColor visual gives each channel in a pixel.

inline int ShiftOf(unsigned long mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

inline int BitsOf(unsigned long mask) {
    int bits = 0;
    for (; mask != 0; mask >>= 1) {
        bits += int(mask & 1);
    }
    return bits;
}

// Places an 8-bit channel value into a visual's colour mask.
inline unsigned long Channel(uint8_t value, unsigned long mask) {
    int bits = BitsOf(mask);
    unsigned long scaled = bits >= 8 ? (unsigned long)value << (bits - 8) : value >> (8 - bits);
    return (scaled << ShiftOf(mask)) & mask;
}

// The 8-bit value of the channel under `mask` in `pixel`.
inline uint8_t ChannelValue(unsigned long pixel, unsigned long mask) {
    const int bits = BitsOf(mask);
    const unsigned long value = (pixel & mask) >> ShiftOf(mask);
    if (bits == 0) {
        return 0;
    }
    return uint8_t(bits >= 8 ? value >> (bits - 8) : value * 255 / ((1ul << bits) - 1));
}

}  // namespace x11
