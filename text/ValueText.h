#pragma once
// Numbers and yes/no values as text and back. Nothing here depends on the C library's
// locale. Results are cut at 255 characters.

#include "text/ShortStr.h"

#include <cstdint>

// The character NumStr puts between groups of three digits in width 254; a process-wide
// setting, initially ",".
extern char ThousandsSep;

// Decimal text of value; width selects the form:
//   0 or 255  plain decimal, "-" before a negative value;
//   254       plain decimal with ThousandsSep between groups of three digits counted
//             from the right (-123,456);
//   1..253    zeros in front (in front of a minus sign too: -5 in width 4 is "00-5") up
//             to width; a text longer than width gives "Error!" cut to width ("Err" in 3).
ShortStr<255> NumStr(std::int32_t value, std::uint8_t width);

// Value in fixed-point notation rounded to decimals digits after a "." (no "." when
// decimals is 0), with spaces in front up to width. Infinities and NaN read "inf", "-inf"
// and "nan"; the result is cut at 255 characters.
ShortStr<255> FloatToText(double value, std::uint8_t width, std::uint8_t decimals);

// The number in text, or 0 when text is not one: leading spaces, an optional sign, then
// decimal digits (at most 2147483647) or "$" and hexadecimal digits (either case, at most
// eight of them besides leading zeros) taken as a 32-bit pattern; nothing may follow.
std::int32_t TextToInt(const ShortStr<255>& text);

// True when the first character is "Y" or "y"; false for "N", "n", any other character
// and the empty text.
bool YesNoToBool(const ShortStr<255>& text);
// "Y" or "N".
ShortStr<255> BoolToYN(bool b);

// The eight upper-case hexadecimal digits of the 32-bit pattern of value without leading
// zeros: 255 is "FF", -1 "FFFFFFFF", 0 the empty text.
ShortStr<255> LongToHex(std::int32_t value);
// The value of the first eight hexadecimal digits of text (either case), shorter texts
// read as if led by zeros: "ff" is 255, "123456789" is 0x12345678, the empty text 0. Any
// other character among the digits used makes the result 0.
std::int32_t HexToLong(const ShortStr<255>& text);
