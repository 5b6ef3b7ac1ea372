#pragma once
// Texts of code page 865 as Unicode and back. Every one of the 256 bytes has its character:
// 0 to 127 are ASCII (the control characters included, as themselves), 128 to 255 the
// accented and Nordic letters, signs, line-drawing and Greek characters of the code page, so
// that a text read from the database always converts and converts back to the same bytes.
// The other way a character has a byte only when the code page holds it; what it lacks
// ("€", "Ł", an emoji) is refused, never replaced.

#include <cstddef>
#include <string>
#include <string_view>

// The Unicode character of a code page byte.
char32_t CodePageToUnicode(unsigned char byte);

// The byte of a Unicode character in the code page; false when the code page lacks it.
bool UnicodeToCodePage(char32_t ch, unsigned char& byte);

// Text as UTF-8: one to three bytes per byte of Text.
std::string CodePageToUtf8(std::string_view text);

// Why a UTF-8 text did not convert: the first character or byte that stopped it.
struct TUtf8Fault {
    std::size_t At = 0;     // its offset in the UTF-8 text
    std::size_t Length = 0; // its bytes: a whole character, or the bytes that break one
    char32_t Char = 0;      // the character the code page lacks; 0 when Malformed
    bool Malformed = false; // no UTF-8 there: a stray or missing continuation byte, a
                            // byte that never starts a character, an over-long form, a
                            // surrogate or a value past U+10FFFF
};

// Converts well-formed UTF-8 to code page 865 into Out. False when Utf8 holds a character
// the code page lacks or is not well-formed; Fault then names the first such place and Out
// holds the text up to it.
bool Utf8ToCodePage(std::string_view utf8, std::string& out, TUtf8Fault* fault = nullptr);

// "U+20AC", the usual name of a character's code.
std::string UnicodeName(char32_t ch);
