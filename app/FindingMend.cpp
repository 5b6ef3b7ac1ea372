#include "app/FindingMend.h"

#include "db/FileNames.h"
#include "text/TextAppend.h"

#include <algorithm>
#include <string_view>

namespace {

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
void AppendZarnacct(std::string& out) {
    const std::string& dir = FileNamesDirectory();
    out += "zarnacct";
    if (!dir.empty()) Append(out, " --dir=", ShellWord(dir));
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

// Command (" -dm ", " -am ", " -du ") and its ids, to the tool.
template <class... TIds>
void AppendTool(std::string& out, const char* command, std::int32_t id, TIds... more) {
    AppendZarnacct(out);
    Append(out, command, id);
    ((Append(out, ' ', more)), ...);
}

// A new password for the user, where the name reaches this record (the first of the name,
// and live). The record keeps its statistics and ratio. The name is the value of the long
// option, so a name that begins with "-" or "/" needs no "--" before it.
bool AppendNewPassword(std::string& out, const TFinding& f) {
    if (!f.FirstOfName || !Typeable(f.Name)) return false;
    AppendZarnacct(out);
    Append(out, " --set-password ", ShellWord(f.Name.View()), " <password>");
    return true;
}

} // namespace

bool AppendMendCommand(std::string& out, const TFinding& f) {
    const bool members = f.File == TCheckFile::cfMembers;
    switch (f.Kind) {
    case TFindingKind::fkNoUser:
    case TFindingKind::fkDeletedUser:
    case TFindingKind::fkNoGroup:
    case TFindingKind::fkDeletedGroup:
        if (!members) return false;
        AppendTool(out, " -dm ", f.GroupId, f.UserId);
        return true;
    case TFindingKind::fkRepeatedPair:
        AppendTool(out, " -dm ", f.GroupId, f.UserId);
        if (f.PairLive) {
            out += " && ";
            AppendTool(out, " -am ", f.GroupId, f.UserId);
        }
        return true;
    case TFindingKind::fkPasswordLength:
    case TFindingKind::fkPasswordControl:
        return AppendNewPassword(out, f);
    case TFindingKind::fkPasswordEmpty:
        if (!AppendNewPassword(out, f)) AppendTool(out, " -du ", f.Id);
        return true;
    case TFindingKind::fkNameEmpty:
        if (f.File != TCheckFile::cfUsers) return false;
        AppendTool(out, " -du ", f.Id);
        return true;
    case TFindingKind::fkReadableByOthers:
        Append(out, "chmod go-r ", FileWord(f.File));
        return true;
    case TFindingKind::fkWritableByOthers:
        Append(out, "chmod o-w ", FileWord(f.File));
        return true;
    case TFindingKind::fkPartialRecord:
        Append(out, "flock ", FileWord(f.File), " truncate -s /", CheckRecordSize(f.File), ' ',
               FileWord(f.File));
        return true;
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
    return false;
}

std::string MendCommand(const TFinding& f) {
    std::string out;
    AppendMendCommand(out, f);
    return out;
}
