#include "db/FileNames.h"

ShortStr<255> UserFileName;
ShortStr<255> GroupFileName;
ShortStr<255> ShareFileName;
ShortStr<255> MemberFileName;
ShortStr<255> UsageLogName;
ShortStr<255> IpiFileName;
ShortStr<255> IpxFileName;
ShortStr<255> CommandLogName;

namespace {

std::string Directory; // where PlaceFileNamesIn put the names; empty for the defaults

struct TSetting {
    ShortStr<255>* Name;
    const char* Default;
};

const TSetting Settings[] = {
    {&UserFileName, "zarnd.usr"},    {&GroupFileName, "zarnd.grp"},
    {&ShareFileName, "zarnd.sha"},   {&MemberFileName, "zarnd.mem"},
    {&UsageLogName, "zarnduse.log"}, {&IpiFileName, "zarnd.ipi"},
    {&IpxFileName, "zarnd.ipx"},     {&CommandLogName, "zarndcmd.log"},
};

// A name's room: the record file keeps a NUL after it in its 255 characters.
constexpr std::size_t NameRoom = 254;

} // namespace

void ResetFileNames() {
    Directory.clear();
    for (const TSetting& s : Settings)
        *s.Name = s.Default;
}

bool PlaceFileNamesIn(std::string_view dir) {
    if (dir.empty()) return false;
    const std::string prefix = std::string(dir) + (dir.back() == '/' ? "" : "/");
    for (const TSetting& s : Settings)
        if (prefix.size() + std::string_view(s.Default).size() > NameRoom) return false;
    for (const TSetting& s : Settings)
        *s.Name = prefix + s.Default;
    Directory = dir;
    return true;
}

const std::string& FileNamesDirectory() {
    return Directory;
}

namespace {
// The settings start out zero (constant-initialised) and take their defaults here, before
// main runs.
const bool DefaultsSet = (ResetFileNames(), true);
} // namespace
