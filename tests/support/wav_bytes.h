#pragma once
// A small sound for tests that need a clip in an archive: a PCM 16-bit WAV
// file of `frames` frames of a quiet tone, built in memory.

#include "platform/engine/gcc_warnings.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace vestige::testing {

inline std::vector<std::uint8_t> wavBytes(std::uint32_t frames = 4800, std::uint32_t rate = 48000,
                                          std::uint16_t channels = 1) {
    std::vector<std::uint8_t> b;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        b.push_back(std::uint8_t(v));
        b.push_back(std::uint8_t(v >> 8));
    };
    // GCC 12: the inlined growth of the vector reports a write into a region of
    // size 0; the four bytes go where the vector has just made room for them.
    VESTIGE_GCC_IGNORE("-Wstringop-overflow");
    auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
    VESTIGE_GCC_IGNORE_END;
    const std::uint32_t data = frames * channels * 2;
    tag("RIFF");
    u32(36 + data);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(channels);
    u32(rate);
    u32(rate * channels * 2);
    u16(std::uint16_t(channels * 2));
    u16(16);
    tag("data");
    u32(data);
    for (std::uint32_t f = 0; f < frames; ++f)
        for (std::uint16_t c = 0; c < channels; ++c)
            u16(std::uint16_t(std::int16_t(3000 * std::sin(f * 0.05))));
    return b;
}

}  // namespace vestige::testing
