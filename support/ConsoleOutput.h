#pragma once
// The system's console output: characters go to standard output exactly as they are, one
// unbuffered write per call, every line ending in CR LF. Write errors are ignored.

#include "support/ShortStr.h"

void WriteText(const ShortStr<255>& s);
void WriteLine(const ShortStr<255>& s); // S, then CR LF
void NewLine();                         // CR LF alone
