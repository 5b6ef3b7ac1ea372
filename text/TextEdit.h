#pragma once
// Small operations on texts: replacement and character conversions. Results are cut at
// 255 characters.

#include "text/ShortStr.h"

// Replaces oldText by newText (note the order of the arguments) until oldText no longer
// occurs, searching again from the start after each replacement: replacing two spaces by
// one collapses every run of spaces into one space. An empty oldText changes nothing.
// When newText itself contains oldText that search would never end; the text is then
// walked once from left to right instead, each occurrence of oldText replaced once and
// the search going on after the inserted text ("a.b" with "." replaced by ".." is
// "a..b"). Whatever the texts, the operation ends after at most 65536 replacements.
ShortStr<255> ReplaceAll(const ShortStr<255>& text, const ShortStr<255>& newText,
                         const ShortStr<255>& oldText);

// Every "_" replaced by a space.
ShortStr<255> UnderscoresToSpaces(const ShortStr<255>& text);

// The one-character text of ch; a control character (codes 0 to 31) becomes a space.
ShortStr<255> CharToText(char ch);

// The first character of text; the character 0 for the empty text.
char FirstChar(const ShortStr<255>& text);

// S with a-z turned into A-Z; every other byte unchanged (UpperStr of CodePage.h also
// upper-cases the code page's Nordic letters).
ShortStr<255> UpperAscii(const ShortStr<255>& s);
