/*
 * Converts between 32-bit integers and text: IntToStr pads with zeros or groups digits, while
 * TryStrToInt reads decimal or "$" hexadecimal and StrToInt turns a refusal into 0.
 */
#include "support/NumberText.h"

#include <string>

ShortStr<255> IntToStr(std::int32_t value, std::uint8_t width) {
    const bool negative = value < 0;
    // Negated as unsigned because 2147483648, the magnitude of the lowest value, does not fit in
    // an int32.
    std::uint32_t magnitude =
        negative ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);

    // Width 254 asks for thousands groups: 1234567 becomes "1,234,567". Working from the right
    // keeps the remaining positions valid.
    if (width == 254) {
        for (std::size_t at = digits.size(); at > 3; at -= 3)
            digits.insert(at - 3, 1, ',');
        return negative ? "-" + digits : digits;
    }
    const std::string plain = negative ? "-" + digits : digits;
    if (width == 0 || width == 255) return plain;
    if (plain.size() > width) return std::string("Err").substr(0, width);
    // The zeros go between sign and digits, and the sign counts in the width: -5 at width 4 gives
    // "-005".
    const std::string zeros(width - plain.size(), '0');
    return negative ? "-" + zeros + digits : zeros + digits;
}

// Result is written only on success; a caller's value survives a refusal.
bool TryStrToInt(const ShortStr<255>& s, std::int32_t& result) {
    const std::string_view t = s.View();
    std::size_t i = 0;
    while (i < t.size() && t[i] == ' ')
        ++i;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    const bool hex = i < t.size() && t[i] == '$';
    if (hex) ++i;
    if (i == t.size()) return false;

    std::uint64_t value = 0;
    int significant = 0;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            return false;
        if (hex) {
            // Leading zeros do not count towards the eight digits that fill 32 bits.
            if (value != 0 || digit != 0) ++significant;
            if (significant > 8) return false;
            value = value * 16 + static_cast<unsigned>(digit);
        } else {
            value = value * 10 + static_cast<unsigned>(digit);
            if (value > 2147483647u) return false;
        }
    }
    const auto pattern = static_cast<std::uint32_t>(value);
    // Hexadecimal is taken as a bit pattern, so "$FFFFFFFF" gives -1.
    result = static_cast<std::int32_t>(negative ? 0u - pattern : pattern);
    return true;
}

std::int32_t StrToInt(const ShortStr<255>& s) {
    std::int32_t value = 0;
    return TryStrToInt(s, value) ? value : 0;
}
