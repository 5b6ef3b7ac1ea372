#pragma once
// The terminal's escape sequences for cursor, editing and function keys, and the PC scan
// codes they stand for. A key without a character reaches the system as the character 0
// followed by its scan code; this table is how a terminal's sequence becomes that code.
//
//   key          sequences (xterm, VT220, Linux console)        scan code
//   Up/Down      ESC[A ESCOA / ESC[B ESCOB                        72 / 80
//   Right/Left   ESC[C ESCOC / ESC[D ESCOD                        77 / 75
//   Home         ESC[H ESCOH ESC[1~ ESC[7~                        71
//   End          ESC[F ESCOF ESC[4~ ESC[8~                        79
//   PgUp/PgDn    ESC[5~ / ESC[6~                                  73 / 81
//   Ins/Del      ESC[2~ / ESC[3~                                  82 / 83
//   F1-F4        ESCOP..ESCOS, ESC[11~..ESC[14~, ESC[[A..ESC[[D   59-62
//   F5           ESC[15~, ESC[[E                                  63
//   F6-F10       ESC[17~ ESC[18~ ESC[19~ ESC[20~ ESC[21~          64-68
//   F11/F12      ESC[23~ / ESC[24~                                133 / 134
//
// Modifier parameters (ESC[1;5A for Ctrl+Up, ESC[15;2~ for Shift+F5) are ignored: the key
// gives the code of the plain key.

#include <optional>
#include <string_view>

namespace platform {

enum class TSequenceState {
    ssIncomplete, // a prefix of a sequence: more bytes are needed
    ssKey,        // a whole sequence of a known key
    ssUnknown,    // a whole sequence that stands for no known key
    ssNotSequence // not an escape sequence at all (a lone ESC followed by something else)
};

struct TSequenceMatch {
    TSequenceState State = TSequenceState::ssIncomplete;
    unsigned char ScanCode = 0; // for ssKey
};

// Classifies Seq, which starts with ESC, as far as it has arrived.
TSequenceMatch MatchKeySequence(std::string_view seq);

} // namespace platform
