/*
 * Looks up one key by scanning the file's lines and stopping at the first match.
 */
#include "server/KeyLookup.h"

#include "io/RecFile.h"
#include "server/KeyLines.h"

ShortStr<255> LookupKey(const ShortStr<255>& fileName, const ShortStr<255>& key) {
    TRecFile f;
    // Read only; others may neither read nor write meanwhile.
    f.Init(fileName, platform::omReadDenyAll, 1, 0, NoTimeout);
    ShortStr<255> value;
    ReadLinesUntil(f, fileName, [&](const ShortStr<255>& line) {
        ShortStr<255> lineKey, lineValue;
        // False asks ReadLinesUntil for the next line; without a match, Value stays empty.
        if (!SplitKeyLine(line, lineKey, lineValue) || lineKey != key) return false;
        value = lineValue;
        return true;
    });
    return value;
}
