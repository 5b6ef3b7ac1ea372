#pragma once
// Numbers as text and back: decimal integers in two forms, fixed-point numbers and 32-bit
// hexadecimal patterns. Nothing here depends on the C library's locale. Results are cut
// at 255 characters.
//
// Decimal text of value; width selects the form:
//   0 or 255  plain decimal, "-" before a negative value;
//   254       plain decimal with a separator between groups of three digits counted from
//             the right (-524,288);
//   1..253    exactly width characters, led by zeros up to width; a text longer than
//             width gives an error text cut to width.
// The two forms share that formatting and differ only in three points:
//   IntToStr  separator ","; error text "Err" ("Er" in width 2); the zeros go after a
//             minus sign (-5 in width 3 is "-05"). The account manager's listings and
//             messages and the server's access rules, usage log and message file write it.
//   NumStr    separator ThousandsSep; error text "Error!" ("Err" in width 3); the zeros go
//             in front of a minus sign too (-5 in width 4 is "00-5"). The date and time
//             texts and the quoted literals write it.

#include "text/ShortStr.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

ShortStr<255> IntToStr(std::int32_t value, std::uint8_t width);

// The character NumStr puts between groups of three digits in width 254; a process-wide
// setting, initially ",".
extern char ThousandsSep;
ShortStr<255> NumStr(std::int32_t value, std::uint8_t width);

// The plain decimal text of Value (IntToStr with width 0), held in a few bytes: for code
// that writes a number on every line.
struct TDecimal {
    char Text[11];
    std::uint8_t Size = 0;
    std::string_view View() const { return std::string_view(Text, Size); }
};
TDecimal Decimal(std::int32_t value);

// The plain decimal text of a number that counts up from 0 by one (Next), as the ids of a
// file's records do: carried digit by digit, where Decimal would divide for every digit.
class TDecimalCounter {
public:
    std::string_view View() const { return std::string_view(Text + Begin, sizeof Text - Begin); }
    void Next() {
        for (std::size_t k = sizeof Text; k-- > Begin;) {
            if (Text[k] != '9') {
                ++Text[k];
                return;
            }
            Text[k] = '0';
        }
        Text[--Begin] = '1'; // all nines: one digit more
    }

private:
    char Text[11] = {'0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0'};
    std::size_t Begin = sizeof Text - 1;
};

// The value of S, or 0 when S is not a valid number: leading blanks, an optional sign,
// then decimal digits (magnitude at most 2147483647) or "$" and at most 8 significant hex
// digits (either case) taken as a 32-bit pattern; nothing may follow. A valid "0" and
// invalid text both give 0.
std::int32_t StrToInt(const ShortStr<255>& s);
// The same syntax, telling a valid number from anything else: true with Result set, or
// false with Result untouched.
bool TryStrToInt(const ShortStr<255>& s, std::int32_t& result);
// StrToInt under the name the server's text code calls it by (the ANSI text reader and
// the quoted literals).
inline std::int32_t TextToInt(const ShortStr<255>& text) {
    return StrToInt(text);
}

// Value in fixed-point notation rounded to decimals digits after a "." (no "." when
// decimals is 0), with spaces in front up to width. Infinities and NaN read "inf", "-inf"
// and "nan"; the result is cut at 255 characters.
ShortStr<255> FloatToText(double value, std::uint8_t width, std::uint8_t decimals);

// The eight upper-case hexadecimal digits of the 32-bit pattern of value without leading
// zeros: 255 is "FF", -1 "FFFFFFFF", 0 the empty text.
ShortStr<255> LongToHex(std::int32_t value);
// The value of the first eight hexadecimal digits of text (either case), shorter texts
// read as if led by zeros: "ff" is 255, "123456789" is 0x12345678, the empty text 0. Any
// other character among the digits used makes the result 0.
std::int32_t HexToLong(const ShortStr<255>& text);
