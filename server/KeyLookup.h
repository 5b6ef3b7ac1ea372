#pragma once
// The value of a key in a key file: a text file of "key:value" lines. The key is the text
// before a line's first colon, the value the text after it.

#include "text/ShortStr.h"

// The value of the first line whose key equals key exactly (case-sensitive); later lines
// with the same key are not read. A line without a colon has no key and never matches.
// Lines are read in pieces of at most 255 characters, each piece counting as one line.
//
// The answer is the empty text when no line has the key, and also when the file does not
// exist: the lookup tests for the file first and never waits for a missing one. While the
// file is held by someone else the open is retried (every 10 ms) until it is granted, as
// the lookup opens it read-only and alone.
ShortStr<255> LookupKey(const ShortStr<255>& fileName, const ShortStr<255>& key);
