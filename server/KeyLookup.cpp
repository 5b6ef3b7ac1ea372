#include "server/KeyLookup.h"

#include "io/FileQuery.h"
#include "io/RecFile.h"
#include "text/TextBetween.h"

namespace {

// Read only; others may neither read nor write meanwhile.

} // namespace

ShortStr<255> LookupKey(const ShortStr<255>& fileName, const ShortStr<255>& key) {
    if (!FileExists(fileName)) return {};
    TRecFile f;
    f.Init(fileName, platform::omReadDenyAll, 1, 0, NoTimeout);
    if (!f.Open()) return {};
    ShortStr<255> value;
    ShortStr<255> line;
    while (!f.Eof() && f.ReadLine(line)) {
        if (line.View().find(':') == std::string_view::npos) continue;
        if (ExtractBetween(line, '\0', ':') == key) {
            value = ExtractBetween(line, ':', '\0');
            break;
        }
    }
    f.Close();
    return value;
}
