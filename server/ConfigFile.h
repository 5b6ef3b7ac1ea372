#pragma once
// TConfigFile: answers one question at a time about a configuration text file of group
// headers and key lines. Each lookup opens the file (read only, others may read), reads it
// from the start until it finds the answer, and closes it again.
//
// The file, one entry per line (CR LF or LF):
//   # or ; first   a comment;
//   [ first        a group header: the name runs to the first "]"; it holds until the
//                  next header, and lines before the first header are in no group;
//   anything else  a key line "key: value". The key is everything before the first ":"
//                  exactly as written (so "size : 12" has the key "size "); the value is
//                  the rest without blanks at either end. A line without ":" or starting
//                  with ":" has the empty key and the whole line (stripped) as value; so
//                  has an empty line.
// Names and keys compare byte for byte, case-sensitive. A line longer than 255
// characters is read in pieces of 255, each examined as a line of its own.

#include "io/RecFile.h"
#include "text/ShortStr.h"

#include <cstdint>

class TConfigFile : public TRecFile {
public:
    // File position in bytes just after the line that answered the last successful lookup;
    // a lookup that finds nothing leaves it alone.
    std::int32_t LastPos = 0;

    // Names the file; touches nothing.
    void Init(const ShortStr<255>& fileName);

    // The value of Key: within Group, or the first in the file when Group is empty. An
    // empty Key stops at the first group header of the file, whatever it names, and
    // answers "--Group found--" (a key line with an empty key before that header answers
    // first). Nothing found gives the empty text. A missing file, or one that cannot be
    // opened, gives the empty text at once: the lookup never waits for a file to appear.
    ShortStr<255> ReadValue(const ShortStr<255>& group, const ShortStr<255>& key);
};
