/*
 * Classifies an escape sequence from the bytes so far and keeps nothing between calls, so a caller
 * told ssIncomplete passes the sequence again from its ESC with more bytes added. MatchKeySequence
 * settles the ESC O and ESC [[ forms itself and hands the other ESC [ forms to MatchCsi. There the
 * final character decides between the letter table and the number table. Bytes after the final one
 * are neither examined nor reported.
 */
#include "platform/KeySequences.h"

namespace platform {
namespace {

constexpr char Esc = 27;
// Longer than any sequence a terminal sends for a key; a longer run is taken as garbage.
constexpr std::size_t MaxSequence = 32;

TSequenceMatch Key(unsigned char code) {
    return {TSequenceState::ssKey, code};
}
constexpr TSequenceMatch Unknown{TSequenceState::ssUnknown, 0};
constexpr TSequenceMatch Incomplete{TSequenceState::ssIncomplete, 0};

// The final letter of ESC[x, ESCOx and their modified forms.
TSequenceMatch ByLetter(char c) {
    switch (c) {
    case 'A':
        return Key(72);
    case 'B':
        return Key(80);
    case 'C':
        return Key(77);
    case 'D':
        return Key(75);
    case 'H':
        return Key(71);
    case 'F':
        return Key(79);
    case 'P':
        return Key(59);
    case 'Q':
        return Key(60);
    case 'R':
        return Key(61);
    case 'S':
        return Key(62);
    default:
        return Unknown;
    }
}

// ESC[n~ by its first parameter n.
TSequenceMatch ByNumber(int n) {
    switch (n) {
    case 1:
    case 7:
        return Key(71);
    case 2:
        return Key(82);
    case 3:
        return Key(83);
    case 4:
    case 8:
        return Key(79);
    case 5:
        return Key(73);
    case 6:
        return Key(81);
    case 11:
        return Key(59);
    case 12:
        return Key(60);
    case 13:
        return Key(61);
    case 14:
        return Key(62);
    case 15:
        return Key(63);
    case 17:
        return Key(64);
    case 18:
        return Key(65);
    case 19:
        return Key(66);
    case 20:
        return Key(67);
    case 21:
        return Key(68);
    case 23:
        return Key(133);
    case 24:
        return Key(134);
    default:
        return Unknown;
    }
}

// ESC [ parameters intermediates final, from the character after the '['.
TSequenceMatch MatchCsi(std::string_view body) {
    int first = 0;
    bool inFirst = true;
    for (const char c : body) {
        const auto u = static_cast<unsigned char>(c);
        // For "15;2~" the first parameter is 15, the 2 is skipped, and '~' gives ByNumber(15),
        // code 63. For "1;5A" the letter alone decides, giving 72.
        if (u >= 0x40 && u <= 0x7E) return c == '~' ? ByNumber(first) : ByLetter(c);
        if (u < 0x20 || u > 0x3F) return Unknown; // not part of a sequence
        if (inFirst && c >= '0' && c <= '9')
            first = first * 10 + (c - '0');
        else
            inFirst = false;
        // Checked after every character, so first never exceeds 9999 and cannot overflow.
        if (first > 999) return Unknown;
    }
    return Incomplete;
}

} // namespace

TSequenceMatch MatchKeySequence(std::string_view seq) {
    if (seq.empty() || seq[0] != Esc) return {TSequenceState::ssNotSequence, 0};
    // Comes before the parsing, so endless parameters end as ssUnknown and do not stay
    // ssIncomplete.
    if (seq.size() > MaxSequence) return Unknown;
    // A lone ESC may be a key of its own or the start of a sequence; how long to wait is left to
    // the caller.
    if (seq.size() < 2) return Incomplete;
    if (seq[1] == 'O') return seq.size() < 3 ? Incomplete : ByLetter(seq[2]);
    if (seq[1] != '[') return {TSequenceState::ssNotSequence, 0};
    if (seq.size() < 3) return Incomplete;
    if (seq[2] == '[') { // Linux console F1-F5
        if (seq.size() < 4) return Incomplete;
        // 'A' gives 59 and 'E' gives 63.
        return seq[3] >= 'A' && seq[3] <= 'E' ? Key(static_cast<unsigned char>(59 + seq[3] - 'A'))
                                              : Unknown;
    }
    return MatchCsi(seq.substr(2));
}

} // namespace platform
