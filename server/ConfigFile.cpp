#include "server/ConfigFile.h"

#include "io/FileQuery.h"
#include "text/TextBetween.h"
#include "text/TextStrip.h"

void TConfigFile::Init(const ShortStr<255>& fileName) {
    TRecFile::Init(fileName, ModeReadDenyWrite, 1, 0, NoTimeout);
}

ShortStr<255> TConfigFile::ReadValue(const ShortStr<255>& group, const ShortStr<255>& key) {
    // FileName carries a NUL after the name for the operating system.
    const std::string_view stored = FileName().View();
    if (!FileExists(ShortStr<255>(stored.substr(0, stored.find('\0'))))) return ShortStr<255>();
    if (!Open()) return ShortStr<255>();

    ShortStr<255> curGroup, line;
    while (!Eof() && ReadLine(line)) {
        if (!line.Empty() && (line[0] == '#' || line[0] == ';')) continue;
        if (!line.Empty() && line[0] == '[') {
            curGroup = CutBetween(line, "[", "]");
            if (!key.Empty()) continue;
            LastPos = FilePos();
            Close();
            return ShortStr<255>("--Group found--");
        }
        if (CutBetween(line, "", ":") != key) continue;
        if (!group.Empty() && group != curGroup) continue;
        LastPos = FilePos();
        Close();
        return StrStrip(line, " ", {shFront, shEnd});
    }
    Close();
    return ShortStr<255>();
}
