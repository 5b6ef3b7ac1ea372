#pragma once
// TCharSet: a set of byte values (all 256 of them), the form in which the text operations
// take their delimiters and kept characters. A text or a literal converts to the set of its
// characters, so " ,;" is the set of blank, comma and semicolon.

#include <bitset>
#include <cstdint>
#include <string_view>

class TCharSet {
public:
    TCharSet() = default;
    TCharSet(std::string_view chars) {
        for (const char c : chars)
            Add(c);
    }
    TCharSet(const char* chars) : TCharSet(std::string_view(chars)) {}

    // The bytes First to Last, both included.
    static TCharSet Range(std::uint8_t first, std::uint8_t last) {
        TCharSet s;
        for (unsigned c = first; c <= last; ++c)
            s.Bits.set(c);
        return s;
    }

    TCharSet& Add(char c) {
        Bits.set(static_cast<std::uint8_t>(c));
        return *this;
    }
    bool Has(char c) const { return Bits.test(static_cast<std::uint8_t>(c)); }
    bool operator==(const TCharSet&) const = default;

private:
    std::bitset<256> Bits;
};
