#pragma once
// Stripping a set of characters off a text of up to 255 characters: at its front, at its
// end, or wherever they stand. Characters are bytes; nothing here depends on a locale.

#include "text/CharSet.h"
#include "text/ShortStr.h"

#include <cstdint>
#include <initializer_list>

enum TStrStripHow : std::uint8_t { shFront = 0, shEnd = 1, shAll = 2 };

// A set of TStrStripHow in one byte, bit n for value n: shFront = 1, shEnd = 2, shAll = 4.
struct SStrStripHow {
    std::uint8_t Bits = 0;

    constexpr SStrStripHow() = default;
    constexpr SStrStripHow(std::initializer_list<TStrStripHow> hows) {
        for (const TStrStripHow h : hows)
            Bits = static_cast<std::uint8_t>(Bits | (1u << h));
    }
    constexpr bool Has(TStrStripHow h) const { return (Bits >> h) & 1u; }
};

// shAll removes every character of Chars wherever it stands (shFront and shEnd are then
// not looked at); otherwise shFront strips the front and shEnd the end. An empty How
// returns S unchanged.
ShortStr<255> StrStrip(const ShortStr<255>& s, const TCharSet& chars, SStrStripHow how);

// Text without ch at its front and its end: "xxaxbxx" without "x" is "axb". The name
// under which the server's code and NextToken strip one character.
inline ShortStr<255> TrimChar(const ShortStr<255>& text, char ch) {
    return StrStrip(text, TCharSet().Add(ch), {shFront, shEnd});
}
