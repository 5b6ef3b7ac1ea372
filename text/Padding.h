#pragma once
// Padding and centring of texts. Results are cut at 255 characters.
//
// Space padding comes from a store of 100 spaces: PadRight (and the right part of Center)
// adds at most 100 spaces, while any other fill character pads to the full width.

#include "text/ShortStr.h"

#include <cstdint>

// Text followed by fill up to width (spaces: at most 100 of them); a text longer than
// width keeps its first width characters.
ShortStr<255> PadRight(const ShortStr<255>& text, std::uint8_t width, char fill);
// Fill in front of text up to width (no cap for spaces); a text longer than width keeps
// its first width characters.
ShortStr<255> PadLeft(const ShortStr<255>& text, std::uint8_t width, char fill);
// (width - length) div 2 fills in front (the smaller half on the left), then PadRight to
// width: "ab" in 7 with "." is "..ab...". A text longer than width is cut to width.
ShortStr<255> Center(const ShortStr<255>& text, std::uint8_t width, char fill);
