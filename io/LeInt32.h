#pragma once
// LeInt32: a 32-bit signed integer stored as four bytes, least significant first, so that
// a record image reads the same on every CPU and needs no packing.

#include <cstdint>

struct LeInt32 {
    std::uint8_t Bytes[4] = {};

    constexpr LeInt32() = default;
    constexpr LeInt32(std::int32_t v) { Set(v); }

    constexpr std::int32_t Get() const {
        const std::uint32_t u = std::uint32_t(Bytes[0]) | std::uint32_t(Bytes[1]) << 8 |
                                std::uint32_t(Bytes[2]) << 16 | std::uint32_t(Bytes[3]) << 24;
        return static_cast<std::int32_t>(u);
    }
    constexpr void Set(std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i)
            Bytes[i] = static_cast<std::uint8_t>(u >> (8 * i));
    }
    constexpr operator std::int32_t() const { return Get(); }
    constexpr LeInt32& operator=(std::int32_t v) {
        Set(v);
        return *this;
    }
};
static_assert(sizeof(LeInt32) == 4);
