/*
 * Converts in both directions from one table, UpperHalf. Towards UTF-8, each byte's encoded form
 * is prepared at compile time and CodePageToUtf8 only appends it. The other way, Utf8ToCodePage
 * repeatedly has Decode read one character and UnicodeToCodePage look up its byte, and stops at
 * the first that fails either step. Decode checks well-formedness and reports how many bytes to
 * step over or to blame.
 */
#include "text/CodePageUtf8.h"

#include <array>
#include <cstdint>

namespace {

// The characters of bytes 128..255, row by row of sixteen; below 128 each byte is its own
// character.
constexpr std::array<char16_t, 128> UpperHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, // 8x
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, //
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, // 9x
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x20A7, 0x0192, //
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, // Ax
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00A4, //
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, // Bx
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, //
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, // Cx
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, //
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, // Dx
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, //
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, // Ex
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, //
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, // Fx
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0, //
};

// The UTF-8 form of every byte's character, made once: the listings convert every name and
// path they print.
struct TUtf8Forms {
    // The forms are not NUL-terminated: only the first Length[b] chars of Bytes[b] count, and byte
    // 0 has length 1 too.
    std::array<std::array<char, 3>, 256> Bytes{};
    std::array<std::uint8_t, 256> Length{};
};

constexpr TUtf8Forms MakeUtf8Forms() {
    TUtf8Forms f;
    for (unsigned b = 0; b < 256; ++b) {
        const char32_t c = b < 128 ? b : UpperHalf[b - 128];
        auto& out = f.Bytes[b];
        if (c < 0x80) {
            out[0] = static_cast<char>(c);
            f.Length[b] = 1;
        } else if (c < 0x800) {
            // Byte 0x86 is U+00E5: the top bits give 0xC3, the low six 0xA5.
            out[0] = static_cast<char>(0xC0 | (c >> 6));
            out[1] = static_cast<char>(0x80 | (c & 0x3F));
            f.Length[b] = 2;
        } else { // the code page's characters all lie below U+10000
            // Byte 0xB3 is U+2502, which splits into 0xE2, 0x94, 0x82.
            out[0] = static_cast<char>(0xE0 | (c >> 12));
            out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out[2] = static_cast<char>(0x80 | (c & 0x3F));
            f.Length[b] = 3;
        }
    }
    return f;
}
constexpr TUtf8Forms Utf8Forms = MakeUtf8Forms();

bool Continues(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// Decodes the character at Utf8[At]: its value and its length, or false (with the length of
// the bytes that break it) when there is no well-formed character there.
bool Decode(std::string_view utf8, std::size_t at, char32_t& ch, std::size_t& length) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    std::size_t need;
    // The smallest value that needs this many bytes; anything lower is an over-long form.
    char32_t least;
    if (lead < 0x80) {
        ch = lead;
        length = 1;
        return true;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1;
        least = 0x80;
        ch = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2;
        least = 0x800;
        ch = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3;
        least = 0x10000;
        ch = lead & 0x07u;
    } else { // a continuation byte, C0/C1 (always over-long) or F5..FF (past U+10FFFF)
        length = 1;
        return false;
    }
    // From here on length counts the lead byte and the continuation bytes accepted so far, so a
    // failure in the loop reports just those: E2 82 followed by "A" gives 2, and the "A" is not
    // blamed.
    length = 1;
    for (std::size_t k = 1; k <= need; ++k) {
        if (at + k >= utf8.size() || !Continues(static_cast<unsigned char>(utf8[at + k])))
            return false;
        ch = (ch << 6) | (static_cast<unsigned char>(utf8[at + k]) & 0x3Fu);
        length = k + 1;
    }
    // These tests need the whole value: E0 80 80 decodes to 0, below 0x800; ED A0 80 is the
    // surrogate U+D800; F4 90 80 80 is 0x110000. Length then covers the complete sequence.
    return ch >= least && ch <= 0x10FFFF && (ch < 0xD800 || ch > 0xDFFF);
}

} // namespace

char32_t CodePageToUnicode(unsigned char byte) {
    return byte < 128 ? byte : UpperHalf[byte - 128u];
}

bool UnicodeToCodePage(char32_t ch, unsigned char& byte) {
    if (ch < 0x80) {
        byte = static_cast<unsigned char>(ch);
        return true;
    }
    // A linear search; k is the offset from byte 128, so U+00FC, found at k = 1, is byte 0x81.
    for (std::size_t k = 0; k < UpperHalf.size(); ++k)
        if (UpperHalf[k] == ch) {
            byte = static_cast<unsigned char>(128 + k);
            return true;
        }
    return false;
}

std::string CodePageToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        out.append(Utf8Forms.Bytes[b].data(), Utf8Forms.Length[b]);
    }
    return out;
}

bool Utf8ToCodePage(std::string_view utf8, std::string& out, TUtf8Fault* fault) {
    // Out is emptied before utf8 is read, so utf8 must not be a view into out.
    out.clear();
    out.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        char32_t ch = 0;
        std::size_t length = 0;
        const bool wellFormed = Decode(utf8, at, ch, length);
        unsigned char byte = 0;
        if (!wellFormed || !UnicodeToCodePage(ch, byte)) {
            if (fault != nullptr) *fault = {at, length, wellFormed ? ch : 0, !wellFormed};
            return false;
        }
        out.push_back(static_cast<char>(byte));
        // Decode set length to at least 1, so the loop always advances.
        at += length;
    }
    return true;
}

std::string UnicodeName(char32_t ch) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string digits;
    // Takes the lowest hex digit first and inserts each in front; the size test pads to four
    // digits. 0x41 gives "U+0041", 0x1F600 gives "U+1F600".
    for (; ch != 0 || digits.size() < 4; ch >>= 4)
        digits.insert(digits.begin(), Hex[ch & 15]);
    return "U+" + digits;
}
