#include "support/ConsoleOutput.h"

#include "platform/StdStreams.h"

void WriteText(const ShortStr<255>& s) {
    platform::WriteStdOut(s.Chars, s.Length());
}

void WriteLine(const ShortStr<255>& s) {
    char line[257];
    std::memcpy(line, s.Chars, s.Length());
    line[s.Length()] = '\r';
    line[s.Length() + 1] = '\n';
    platform::WriteStdOut(line, s.Length() + 2u);
}

void NewLine() {
    platform::WriteStdOut("\r\n", 2);
}
