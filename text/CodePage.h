#pragma once
// The letters of code page 865, the single-byte code page of every text in the system:
// its case mapping, a capitalisation of words and a transliteration into plain ASCII.
// Nothing here depends on the C library's locale.
//
// Case pairs are the ASCII letters and three Nordic letters: 0x86/0x8F (aa ring),
// 0x91/0x92 (ae), 0x9B/0x9D (o slash). Every other byte, the other accented letters of the
// code page included, has no case partner and is left as it is by both directions.

#include "text/ShortStr.h"

char UpCaseChar(char ch);
char LoCaseChar(char ch);

// Every character through UpCaseChar / LoCaseChar.
ShortStr<255> UpperStr(const ShortStr<255>& text);
ShortStr<255> LowerStr(const ShortStr<255>& text);

// The first character and every character after a space, "-" or "_" in upper case, all
// others in lower case: "ole-jOHN_smith o'neil" becomes "Ole-John_Smith O'neil".
ShortStr<255> ProperCase(const ShortStr<255>& text);

// Replaces every character of code 128 or more by its fixed ASCII stand-in, in place.
// Six letters become two (0x86 "aa", 0x8F "AA", 0x91 "ae", 0x92 "AE", 0x9B "oe",
// 0x9D "OE"), so the text may grow; characters pushed beyond the 255th are lost.
// Line-drawing characters become the nearest of | < > - + . ' ` ^ v , and blocks a space.
void ToAscii(ShortStr<255>& text);
