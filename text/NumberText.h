#pragma once
// Integers as decimal text and back.

#include "text/ShortStr.h"

#include <cstdint>

// Width selects the form:
//   0 or 255  plain decimal, "-" before a negative value;
//   254       plain decimal with "," between groups of three digits (-524,288);
//   1..253    exactly Width characters, padded on the left with "0"; a text that does not
//             fit gives "Err" cut to Width. A negative value keeps its "-" in front of the
//             zeros (-5 in width 3 is "-05").
ShortStr<255> IntToStr(std::int32_t value, std::uint8_t width);

// The plain decimal text of Value (IntToStr with width 0), held in a few bytes: for code
// that writes a number on every line.
struct TDecimal {
    char Text[11];
    std::uint8_t Size = 0;
    std::string_view View() const { return std::string_view(Text, Size); }
};
TDecimal Decimal(std::int32_t value);

// The value of S, or 0 when S is not a valid number: leading blanks, an optional sign,
// then decimal digits (magnitude at most 2147483647) or "$" and at most 8 significant hex
// digits taken as a 32-bit pattern; nothing may follow. A valid "0" and invalid text both
// give 0.
std::int32_t StrToInt(const ShortStr<255>& s);
// The same syntax, telling a valid number from anything else: true with Result set, or
// false with Result untouched.
bool TryStrToInt(const ShortStr<255>& s, std::int32_t& result);
