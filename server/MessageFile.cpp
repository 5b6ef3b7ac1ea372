#include "server/MessageFile.h"

#include "io/FileQuery.h"
#include "io/RecFile.h"
#include "text/Fields.h"
#include "text/NumberText.h"

#include <algorithm>
#include <cstring>

bool TMessageFile::Load(const ShortStr<255>& fileName) {
    if (!FileExists(fileName)) return false;
    TRecFile file;
    file.Init(fileName, ModeReadDenyWrite, 1, 0, NoTimeout);
    // Opened before anything is cleared, so that a file that cannot be read keeps the
    // messages held so far, as a missing one does.
    if (!file.Open()) return false;

    Entries.fill(TMessageEntry{});
    Pool.fill('\0');
    std::size_t next = 0;
    ShortStr<255> line;
    while (file.ReadLine(line)) {
        if (line.Empty() || line[0] < '0' || line[0] > '7') continue;
        const ShortStr<255> word(CutToken(line, " ").View().substr(0, 3));
        // The word starts with a digit 0-7 and has at most three characters, so the number
        // is at most 799; the test keeps Entries safe whatever StrToInt answers.
        const std::int32_t n = StrToInt(word);
        if (n < 0 || n > MaxNumber) continue;
        if (line.Length() > PoolSize - next) continue;
        std::memcpy(Pool.data() + next, line.Chars, line.Length());
        Entries[static_cast<std::size_t>(n)] = {static_cast<std::uint16_t>(next), line.Len};
        next += line.Length();
    }
    file.Close();
    return true;
}

ShortStr<255> TMessageFile::MessageText(std::uint16_t n) const {
    if (n > MaxNumber || Entries[n].Len == 0) return "Message #" + IntToStr(n, 3) + " is missing!";
    // Entries are open to callers: never read past Pool whatever they hold.
    const std::size_t from = std::min<std::size_t>(Entries[n].Offset, PoolSize);
    const std::size_t len = std::min<std::size_t>(Entries[n].Len, PoolSize - from);
    return ShortStr<255>(std::string_view(Pool.data() + from, len));
}

ShortStr<255> TMessageFile::MessageTextPlus(std::uint16_t n) const {
    ShortStr<255> s = MessageText(n);
    std::replace(s.Chars, s.Chars + s.Length(), ' ', '+');
    return s;
}
