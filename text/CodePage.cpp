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

// The code page's letters with a case partner besides ASCII's: aa ring, ae, o slash.
struct TCasePair {
    std::uint8_t Lower, Upper;
};
constexpr TCasePair NordicPairs[] = {{0x86, 0x8F}, {0x91, 0x92}, {0x9B, 0x9D}};

// Both case mappings of every byte, made from the ASCII letters and the pairs above.
struct TCaseMaps {
    std::array<char, 256> Upper{}, Lower{};
};
// Starts with every byte mapped to itself, so a byte without a case partner comes back unchanged;
// the letter loops then overwrite only paired entries. For the pair 0x86/0x8F, Upper[0x86] becomes
// 0x8F and Lower[0x8F] becomes 0x86.
constexpr TCaseMaps MakeCaseMaps() {
    TCaseMaps m;
    for (unsigned c = 0; c < 256; ++c)
        m.Upper[c] = m.Lower[c] = static_cast<char>(c);
    for (unsigned c = 'a'; c <= 'z'; ++c) {
        m.Upper[c] = static_cast<char>(c - 'a' + 'A');
        m.Lower[c - 'a' + 'A'] = static_cast<char>(c);
    }
    for (const TCasePair& pair : NordicPairs) {
        m.Upper[pair.Lower] = static_cast<char>(pair.Upper);
        m.Lower[pair.Upper] = static_cast<char>(pair.Lower);
    }
    return m;
}
constexpr TCaseMaps CaseMaps = MakeCaseMaps();

bool IsWordSeparator(char ch) {
    return ch == ' ' || ch == '-' || ch == '_';
}

} // namespace

// The cast matters where char is signed: byte 0x86 would otherwise be a negative index.
char UpCaseChar(char ch) {
    return CaseMaps.Upper[static_cast<std::uint8_t>(ch)];
}

char LoCaseChar(char ch) {
    return CaseMaps.Lower[static_cast<std::uint8_t>(ch)];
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
