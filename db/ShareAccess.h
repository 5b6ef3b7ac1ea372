#pragma once
// TShareAccess: the rights of a share as one byte, one bit per right.

#include <cstdint>

using TShareAccess = std::uint8_t;

constexpr TShareAccess AccessRead = 0x01;    // r
constexpr TShareAccess AccessWrite = 0x02;   // w
constexpr TShareAccess AccessExecute = 0x04; // x
constexpr TShareAccess AccessView = 0x08;    // v
constexpr TShareAccess AccessNone = 0x10;    // n
