#pragma once
// TConsole: interactive console use. Text goes out through the standard-input descriptor
// (on a terminal, the console itself) rather than standard output, one write per call,
// errors ignored; keys come from the keyboard of platform/Keyboard.h, where an extended
// key arrives as a lead-in (0, or 0xE0) followed by its code.

#include "text/ShortStr.h"

class TConsole {
public:
    void ConWrite(const ShortStr<255>& s) const;
    void ConWriteLine(const ShortStr<255>& s) const; // S, then CR LF
    void ConNewLine() const;                         // CR LF alone
    // True when a key can be read without waiting; the key stays to be read.
    bool KeyWaiting() const;
    // Ch := the next key, waiting for one. For an extended key Ch := its code and Extended
    // := true; for an ordinary key Extended is left as it was, so set it to false first.
    void NextKey(bool& extended, char& ch) const;
};
