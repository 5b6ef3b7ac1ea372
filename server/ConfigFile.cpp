#include "server/ConfigFile.h"

#include "server/KeyLines.h"
#include "text/TextBetween.h"
#include "text/TextStrip.h"

void TConfigFile::Init(const ShortStr<255>& fileName) {
    TRecFile::Init(fileName, ModeReadDenyWrite, 1, 0, NoTimeout);
}

ShortStr<255> TConfigFile::ReadValue(const ShortStr<255>& group, const ShortStr<255>& key) {
    // FileName carries a NUL after the name for the operating system.
    const std::string_view stored = FileName().View();
    const ShortStr<255> name(stored.substr(0, stored.find('\0')));
    ShortStr<255> curGroup, answer;
    ReadLinesUntil(*this, name, [&](const ShortStr<255>& line) {
        if (!line.Empty() && (line[0] == '#' || line[0] == ';')) return false;
        if (!line.Empty() && line[0] == '[') {
            ShortStr<255> header = line;
            curGroup = CutBetween(header, "[", "]");
            if (!key.Empty()) return false;
            answer = "--Group found--";
        } else {
            // Unlike a key file's, a line without a key here is a value of its own: the
            // empty key answers with the whole line.
            ShortStr<255> lineKey, value;
            if (!SplitKeyLine(line, lineKey, value) || lineKey.Empty()) value = line;
            if (lineKey != key) return false;
            if (!group.Empty() && group != curGroup) return false;
            answer = StrStrip(value, " ", {shFront, shEnd});
        }
        LastPos = FilePos();
        return true;
    });
    return answer;
}
