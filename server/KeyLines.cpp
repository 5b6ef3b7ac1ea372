/*
 * Feeds the lines of an existing file to a callback and cuts a line into key and value at its
 * first colon.
 */
#include "server/KeyLines.h"

#include "io/FileQuery.h"

void ReadLinesUntil(TRecFile& file, const ShortStr<255>& name,
                    const std::function<bool(const ShortStr<255>&)>& take) {
    // A plain open of a missing file would be retried until it appeared.
    if (!FileExists(name) || !file.Open()) return;
    ShortStr<255> line;
    while (!file.Eof() && file.ReadLine(line))
        if (take(line)) break;
    file.Close();
}

bool SplitKeyLine(const ShortStr<255>& line, ShortStr<255>& key, ShortStr<255>& value) {
    const std::string_view t = line.View();
    const std::size_t colon = t.find(':');
    if (colon == std::string_view::npos) return false;
    // Key must be another object than Line, since T still views Line's characters when Value is
    // taken.
    key = t.substr(0, colon);
    value = t.substr(colon + 1);
    return true;
}
