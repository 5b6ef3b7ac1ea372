/*
 * Computes in wider integers and narrows the result at the end.
 */
#include "text/ByteMath.h"

void IncWrap(std::uint8_t& counter, std::uint8_t max) {
    counter = static_cast<std::uint8_t>(counter + 1);
    if (counter > max) counter = 0;
}

std::uint16_t Checksum(const ShortStr<255>& text) {
    // At most 255 * (1 + ... + 255) = 8323200, so 32 bits hold the sum until the final cut.
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < text.Length(); ++i)
        sum += static_cast<std::uint32_t>((i + 1) * text.Byte(i));
    return static_cast<std::uint16_t>(sum);
}

std::uint16_t MakeWord(std::uint8_t hi, std::uint8_t lo) {
    return static_cast<std::uint16_t>(hi << 8 | lo);
}
