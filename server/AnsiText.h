#pragma once
// The console and ANSI terminal text: the console's colour as an ANSI colour sequence,
// and ANSI cursor sequences inside a text flattened into plain characters.

#include "text/ShortStr.h"

#include <cstdint>

// The console's current text attribute: low four bits the foreground colour 0-15, high
// four bits the background colour 0-7 (8-15: with the blink bit). A terminal cannot be
// asked for its colours, so the program keeps it here; a process-wide setting, initially
// 0x07 (light grey on black).
extern std::uint8_t ConsoleAttr;

// ESC "[" foreground ";" background "m" for ConsoleAttr: 0x07 gives ESC[0;40m, 0x1F
// ESC[0;1;44m, 0x4E ESC[1;33;41m; a background of 8-15 adds nothing (0x87: ESC[0m).
ShortStr<255> AttrToAnsi();

// Rewrites text in place: with n first taken mod 256 (0 to 255, so -1 is 255), ESC[nC
// becomes n spaces but at most 100 (300 gives 44, 200 gives 100) and ESC[nD n
// backspaces; ESC[...x for x one of A B f H J k m n R r s is dropped. A number that is
// missing or unreadable counts as 0. A sequence scans on to the first of those
// letters, any other character (other letters too) included; with none up to the end,
// the ESC is kept as it is and the "[" is read as an ordinary character. A backspace
// becomes backspace, space, backspace. The result is cut at 255 characters.
void AnsiToPlain(ShortStr<255>& text);
