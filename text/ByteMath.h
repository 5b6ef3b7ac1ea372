#pragma once
// Small arithmetic on bytes and texts: a wrapping counter, a checksum and a 16-bit word.

#include "text/ShortStr.h"

#include <cstdint>

// counter + 1 (modulo 256), back to 0 when that is greater than max.
void IncWrap(std::uint8_t& counter, std::uint8_t max);
// The sum of i * code of character i over positions i = 1..length, modulo 65536:
// "abc" gives 590.
std::uint16_t Checksum(const ShortStr<255>& text);
// hi * 256 + lo.
std::uint16_t MakeWord(std::uint8_t hi, std::uint8_t lo);
