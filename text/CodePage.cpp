#include "text/CodePage.h"

#include <array>
#include <cstdint>

namespace {

// The ASCII stand-ins of codes 128..255, row by row of sixteen.
constexpr std::array<const char*, 128> AsciiOf = {
    "C", "u",  "e",  "a", "a", "a", "aa", "c", "e", "e", "e", "i",  "i", "i",  "A",  "AA", // 8x
    "E", "ae", "AE", "o", "o", "o", "u",  "u", "y", "O", "U", "oe", "F", "OE", "P",  "f",  // 9x
    "a", "i",  "o",  "u", "n", "N", "a",  "o", " ", " ", " ", " ",  " ", "!",  "\"", "\"", // Ax
    "O", "O",  "O",  "|", "<", "<", "<",  ".", ".", "<", "|", ".",  "'", "'",  "'",  ".",  // Bx
    "`", "^",  "v",  ">", "-", "+", ">",  ">", "`", ",", "^", "v",  ">", "-",  "+",  "^",  // Cx
    "^", "v",  "v",  "`", "`", ",", ",",  "+", "+", "'", ",", "X",  "_", "]",  "[",  "~",  // Dx
    "A", "B",  "C",  " ", " ", " ", " ",  " ", " ", " ", " ", " ",  " ", " ",  " ",  " ",  // Ex
    " ", " ",  " ",  " ", " ", " ", " ",  " ", " ", " ", " ", " ",  " ", " ",  " ",  " ",  // Fx
};

bool IsWordSeparator(char ch) {
    return ch == ' ' || ch == '-' || ch == '_';
}

} // namespace

char UpCaseChar(char ch) {
    switch (static_cast<std::uint8_t>(ch)) {
    case 0x86:
        return static_cast<char>(0x8F);
    case 0x91:
        return static_cast<char>(0x92);
    case 0x9B:
        return static_cast<char>(0x9D);
    default:
        return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
    }
}

char LoCaseChar(char ch) {
    switch (static_cast<std::uint8_t>(ch)) {
    case 0x8F:
        return static_cast<char>(0x86);
    case 0x92:
        return static_cast<char>(0x91);
    case 0x9D:
        return static_cast<char>(0x9B);
    default:
        return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
    }
}

ShortStr<255> UpperStr(const ShortStr<255>& text) {
    ShortStr<255> r = text;
    for (std::size_t i = 0; i < r.Length(); ++i)
        r[i] = UpCaseChar(r[i]);
    return r;
}

ShortStr<255> LowerStr(const ShortStr<255>& text) {
    ShortStr<255> r = text;
    for (std::size_t i = 0; i < r.Length(); ++i)
        r[i] = LoCaseChar(r[i]);
    return r;
}

ShortStr<255> ProperCase(const ShortStr<255>& text) {
    ShortStr<255> r = text;
    for (std::size_t i = 0; i < r.Length(); ++i)
        r[i] = i == 0 || IsWordSeparator(text[i - 1]) ? UpCaseChar(r[i]) : LoCaseChar(r[i]);
    return r;
}

void ToAscii(ShortStr<255>& text) {
    ShortStr<255> r;
    for (std::size_t i = 0; i < text.Length(); ++i) {
        const std::uint8_t code = text.Byte(i);
        if (code < 128)
            r.Append(text[i]);
        else
            r.Append(AsciiOf[code - 128]);
    }
    text.Assign(r.View());
}
