#include "server/Console.h"

#include "cli/ConsoleOutput.h"
#include "platform/ConsoleWrite.h"
#include "platform/Keyboard.h"

#include <cstring>

void TConsole::ConWrite(const ShortStr<255>& s) const {
    platform::WriteConsole(s.Chars, s.Length());
}

void TConsole::ConWriteLine(const ShortStr<255>& s) const {
    char line[257];
    std::memcpy(line, s.Chars, s.Length());
    line[s.Length()] = '\r';
    line[s.Length() + 1] = '\n';
    platform::WriteConsole(line, s.Length() + 2u);
}

void TConsole::ConNewLine() const {
    ConWriteLine(ShortStr<255>());
}

bool TConsole::KeyWaiting() const {
    return platform::KeyWaiting();
}

void TConsole::NextKey(bool& extended, char& ch) const {
    FlushOutput(); // standard output written so far must be seen before the key is read
    const platform::TKeyMode hold; // the lead-in and the code are one key
    unsigned char key = platform::ReadKey();
    if (key == 0 || key == 0xE0) {
        key = platform::ReadKey();
        extended = true;
    }
    ch = static_cast<char>(key);
}
