#pragma once
// Searching texts and comparing texts and bytes. Comparisons are byte-wise on unsigned
// codes and case-sensitive.

#include "text/ShortStr.h"

#include <cstdint>

// True when Sub occurs in S; an empty Sub never occurs.
bool Contains(const ShortStr<255>& sub, const ShortStr<255>& s);
// Contains under the name the server's code calls it by.
inline bool ContainsText(const ShortStr<255>& sub, const ShortStr<255>& text) {
    return Contains(sub, text);
}
// The same on NUL-terminated texts; note the order, S first. A null pointer is the empty
// text.
bool ContainsZ(const char* s, const char* sub);

// True when a comes before b: at the first position where they differ, a's character has
// the lower code. When one text is the start of the other, the shorter comes first; equal
// texts give false. ShortStr's own order under the name the server's code calls it by.
inline bool StrLess(const ShortStr<255>& a, const ShortStr<255>& b) {
    return a < b;
}

// True when the first Len bytes of A and B are equal; true for Len 0.
bool MemEqual(const void* a, const void* b, std::uint16_t len);
