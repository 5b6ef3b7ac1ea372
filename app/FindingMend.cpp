#include "app/FindingMend.h"

#include "db/FileNames.h"

#include <algorithm>
#include <string_view>

namespace {

using std::to_string;

// Text as one word of a POSIX shell: as it is when it holds only characters that no shell
// reads specially, else in single quotes (a quote inside as '\'').
std::string ShellWord(std::string_view text) {
    constexpr std::string_view Plain = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                       "0123456789_@%+=:,./-";
    if (!text.empty() && text.find_first_not_of(Plain) == std::string_view::npos)
        return std::string(text);
    std::string out = "'";
    for (const char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The tool, pointed at the database that was checked when that is not the current
// directory's: a mend line must change the files the finding is about.
std::string Zarnacct() {
    const std::string& dir = FileNamesDirectory();
    return dir.empty() ? "zarnacct" : "zarnacct --dir=" + ShellWord(dir);
}

std::string FileWord(TCheckFile file) {
    return ShellWord(CheckFileName(file).View());
}

// Whether a name can be given on a command line and reaches its record: no control
// character, which a terminal would not show as typed, and no length byte beyond the field.
bool Typeable(const ShortStr<8>& name) {
    return name.Len > 0 && name.Len <= 8 &&
           std::none_of(name.View().begin(), name.View().end(), [](char c) {
               const auto b = static_cast<unsigned char>(c);
               return b < 32 || b == 127;
           });
}

std::string RemovePair(const TFinding& f) {
    return Zarnacct() + " -dm " + to_string(f.GroupId) + " " + to_string(f.UserId);
}

// A new password for the user, where the name reaches this record (the first of the name,
// and live). The record keeps its statistics and ratio. The name is the value of the long
// option, so a name that begins with "-" or "/" needs no "--" before it.
std::string NewPassword(const TFinding& f) {
    if (!f.FirstOfName || !Typeable(f.Name)) return "";
    return Zarnacct() + " --set-password " + ShellWord(f.Name.View()) + " <password>";
}

} // namespace

std::string MendCommand(const TFinding& f) {
    const bool members = f.File == TCheckFile::cfMembers;
    switch (f.Kind) {
    case TFindingKind::fkNoUser:
    case TFindingKind::fkDeletedUser:
    case TFindingKind::fkNoGroup:
    case TFindingKind::fkDeletedGroup:
        return members ? RemovePair(f) : "";
    case TFindingKind::fkRepeatedPair:
        return f.PairLive ? RemovePair(f) + " && " + Zarnacct() + " -am " + to_string(f.GroupId) +
                                " " + to_string(f.UserId)
                          : RemovePair(f);
    case TFindingKind::fkPasswordLength:
    case TFindingKind::fkPasswordControl:
        return NewPassword(f);
    case TFindingKind::fkPasswordEmpty: {
        const std::string command = NewPassword(f);
        return command.empty() ? Zarnacct() + " -du " + to_string(f.Id) : command;
    }
    case TFindingKind::fkNameEmpty:
        return f.File == TCheckFile::cfUsers ? Zarnacct() + " -du " + to_string(f.Id) : "";
    case TFindingKind::fkReadableByOthers:
        return "chmod go-r " + FileWord(f.File);
    case TFindingKind::fkWritableByOthers:
        return "chmod o-w " + FileWord(f.File);
    case TFindingKind::fkPartialRecord:
        return "flock " + FileWord(f.File) + " truncate -s /" + to_string(CheckRecordSize(f.File)) +
               " " + FileWord(f.File);
    case TFindingKind::fkSameName:
    case TFindingKind::fkNameLength:
    case TFindingKind::fkNameControl:
    case TFindingKind::fkDeletedInUse:
    case TFindingKind::fkLocalPathEmpty:
    case TFindingKind::fkLocalPathRelative:
    case TFindingKind::fkLocalPathClimbs:
    case TFindingKind::fkFtpPathEmpty:
    case TFindingKind::fkFtpPathRelative:
    case TFindingKind::fkOtherAccess:
    case TFindingKind::fkUndoneChange:
    case TFindingKind::fkNoDatabaseFiles:
        break;
    }
    return "";
}
