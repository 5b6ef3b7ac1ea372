#include "app/CheckReport.h"

#include "app/AccessText.h"
#include "app/FindingMend.h"
#include "cli/PlainLines.h"
#include "db/FileNames.h"
#include "platform/FilePermissions.h"

#include <algorithm>
#include <span>

namespace {

using std::to_string;

// "1 user", "2 users".
std::string Count(std::int64_t n, const char* noun) {
    return to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

// "0, 2, 5"
std::string IdList(std::span<const std::int32_t> ids) {
    std::string out;
    for (const std::int32_t id : ids) {
        if (!out.empty()) out += ", ";
        out += to_string(id);
    }
    return out;
}

std::string Access(TShareAccess access) {
    return AccessToText(access).Str();
}

// Permission bits as chmod(1) takes them: "0644".
std::string Mode(std::int64_t bits) {
    std::string out(4, '0');
    for (std::size_t k = 4; k-- > 0; bits >>= 3)
        out[k] = static_cast<char>('0' + (bits & 7));
    return out;
}

// Who of the group and others the bits let read.
std::string Readers(std::int64_t bits) {
    const bool group = (bits & platform::PermGroupRead) != 0;
    const bool others = (bits & platform::PermOthersRead) != 0;
    return group && others ? "the group and others" : group ? "the group" : "others";
}

// "user" or "group": what a record of the users' or groups' file is.
const char* Noun(TCheckFile file) {
    return file == TCheckFile::cfUsers ? "user" : "group";
}

// For a share: what a user or group that gets Id inherits. Nothing for a negative id, which
// no record can ever have.
std::string Inherited(const TFinding& f, bool group, bool deleted) {
    const std::int32_t id = group ? f.GroupId : f.UserId;
    if (id < 0) return "";
    const std::string who = std::string(group ? "a group that " : "a user who ") +
                            (deleted ? "takes over id " : "gets id ") + to_string(id);
    return group ? "; " + who + " gives its members the group access " + Access(f.Access)
                 : "; " + who + " gets the owner access " + Access(f.Access);
}

} // namespace

std::string FindingText(const TFinding& f) {
    const std::string id = to_string(f.Id);
    const std::string name = InQuotes(f.Name.View());
    const bool share = f.File == TCheckFile::cfShares;
    // A membership is named by its record and its pair, a share or a user by its id.
    const std::string subject = f.File == TCheckFile::cfMembers
                                    ? "record " + id + " (user " + to_string(f.UserId) +
                                          ", group " + to_string(f.GroupId) + ")"
                                    : (share ? "share " : std::string(Noun(f.File)) + " ") + id;
    switch (f.Kind) {
    case TFindingKind::fkPartialRecord:
        return "record " + id + " is partial: " + to_string(f.Number) + " of " +
               to_string(CheckRecordSize(f.File)) + " bytes";
    case TFindingKind::fkSameName:
        return std::string(Noun(f.File)) + "s " + id + ", " + IdList(f.Ids) + ": the same name " +
               name + "; adding " + name + " replaces only " + Noun(f.File) + " " + id;
    case TFindingKind::fkNameLength:
        return subject + ": name length byte " + to_string(f.Number) + " is above 8";
    case TFindingKind::fkNameControl:
        return subject + ": name " + name + " holds control characters";
    case TFindingKind::fkPasswordLength:
        return subject + ": password length byte " + to_string(f.Number) + " is above 8";
    case TFindingKind::fkPasswordControl:
        return subject + ": password holds control characters";
    case TFindingKind::fkDeletedInUse: {
        const bool user = f.File == TCheckFile::cfUsers;
        std::string text = subject + " " + name + " is deleted but ";
        if (!f.Ids.empty())
            text += user ? "still belongs to groups " + IdList(f.Ids)
                         : "still has users " + IdList(f.Ids) + " as members";
        if (!f.Ids.empty() && !f.Shares.empty()) text += " and ";
        if (!f.Shares.empty())
            text += (user ? "owns shares " : "is the group of shares ") + IdList(f.Shares);
        return text + ": whoever takes over id " + id + " inherits this access";
    }
    case TFindingKind::fkNoUser:
        if (share)
            return subject + ": owner " + to_string(f.UserId) + " has no record" +
                   Inherited(f, false, false);
        return subject + ": user " + to_string(f.UserId) + " has no record";
    case TFindingKind::fkDeletedUser:
        if (share)
            return subject + ": owner " + to_string(f.UserId) + " " + name + " is deleted" +
                   Inherited(f, false, true);
        return subject + ": user " + to_string(f.UserId) + " " + name + " is deleted";
    case TFindingKind::fkNoGroup:
        return subject + ": group " + to_string(f.GroupId) + " has no record" +
               (share ? Inherited(f, true, false) : "");
    case TFindingKind::fkDeletedGroup:
        return subject + ": group " + to_string(f.GroupId) + " " + name + " is deleted" +
               (share ? Inherited(f, true, true) : "");
    case TFindingKind::fkRepeatedPair:
        return subject + ": the pair stands " + to_string(f.Number) + " times";
    case TFindingKind::fkLocalPathEmpty:
        return subject + ": local path is empty: the share covers every path";
    case TFindingKind::fkLocalPathRelative:
        return subject + ": local path " + InQuotes(f.Path) + " is not absolute";
    case TFindingKind::fkLocalPathClimbs:
        return subject + ": local path " + InQuotes(f.Path) +
               " climbs above its root: the share covers nothing";
    case TFindingKind::fkFtpPathEmpty:
        return subject + ": FTP path is empty";
    case TFindingKind::fkFtpPathRelative:
        return subject + ": FTP path " + InQuotes(f.Path) + " is not absolute";
    case TFindingKind::fkUndoneChange:
        return "an interrupted change of " + Shown(CheckFileName(f.File).View()) + " was undone";
    case TFindingKind::fkOtherAccess:
        return subject + ": access for everybody " + Access(f.Access) +
               " is never granted: the path evaluation does not apply it";
    case TFindingKind::fkNameEmpty:
        return subject + ": name is empty";
    case TFindingKind::fkPasswordEmpty:
        return subject + ": password is empty: a login anyone may guess";
    case TFindingKind::fkReadableByOthers:
        return "mode " + Mode(f.Number) + " lets " + Readers(f.Number) +
               " read the passwords it holds in the clear";
    case TFindingKind::fkWritableByOthers:
        return "mode " + Mode(f.Number) +
               " lets others write it: any user of the machine can change the accounts";
    case TFindingKind::fkNoDatabaseFiles:
        return "none of " + Shown(UserFileName.View()) + ", " + Shown(GroupFileName.View()) + ", " +
               Shown(MemberFileName.View()) + " and " + Shown(ShareFileName.View()) +
               " is here: probably not the server's directory";
    }
    return subject;
}

std::string FindingLine(const TFinding& finding) {
    return Shown(CheckFileName(finding.File).View()) + ": " + FindingText(finding);
}

std::string SummaryLine(const TCheckResult& result) {
    const std::size_t found = result.Findings.size();
    return "checked " + Count(result.Users, "user") + ", " + Count(result.Groups, "group") + ", " +
           Count(result.Members, "membership") + ", " + Count(result.Shares, "share") + ": " +
           (found == 0 ? "no findings" : Count(static_cast<std::int64_t>(found), "finding"));
}

std::string MendLine(const TFinding& finding) {
    const std::string command = MendCommand(finding);
    return command.empty() ? command : "  mend: " + command;
}

void WriteCheckReport(const TCheckResult& result) {
    for (const TFinding& f : result.Findings) {
        WritePlainLine(FindingLine(f));
        if (const std::string mend = MendLine(f); !mend.empty()) WritePlainLine(mend);
    }
    WritePlainLine(SummaryLine(result));
}

namespace {

constexpr std::string_view FindingColumns[] = {"file",   "kind", "id",   "user_id", "group_id",
                                               "name",   "path", "ids",  "shares",  "number",
                                               "access", "mode", "text", "mend"};

// The kind as the records name it.
const char* KindName(TFindingKind kind) {
    switch (kind) {
    case TFindingKind::fkPartialRecord:
        return "partial_record";
    case TFindingKind::fkSameName:
        return "same_name";
    case TFindingKind::fkNameLength:
        return "name_length";
    case TFindingKind::fkNameControl:
        return "name_control";
    case TFindingKind::fkPasswordLength:
        return "password_length";
    case TFindingKind::fkPasswordControl:
        return "password_control";
    case TFindingKind::fkDeletedInUse:
        return "deleted_in_use";
    case TFindingKind::fkNoUser:
        return "no_user";
    case TFindingKind::fkDeletedUser:
        return "deleted_user";
    case TFindingKind::fkNoGroup:
        return "no_group";
    case TFindingKind::fkDeletedGroup:
        return "deleted_group";
    case TFindingKind::fkRepeatedPair:
        return "repeated_pair";
    case TFindingKind::fkLocalPathEmpty:
        return "local_path_empty";
    case TFindingKind::fkLocalPathRelative:
        return "local_path_relative";
    case TFindingKind::fkLocalPathClimbs:
        return "local_path_climbs";
    case TFindingKind::fkFtpPathEmpty:
        return "ftp_path_empty";
    case TFindingKind::fkFtpPathRelative:
        return "ftp_path_relative";
    case TFindingKind::fkOtherAccess:
        return "other_access";
    case TFindingKind::fkUndoneChange:
        return "undone_change";
    case TFindingKind::fkNameEmpty:
        return "name_empty";
    case TFindingKind::fkPasswordEmpty:
        return "password_empty";
    case TFindingKind::fkReadableByOthers:
        return "readable_by_others";
    case TFindingKind::fkWritableByOthers:
        return "writable_by_others";
    case TFindingKind::fkNoDatabaseFiles:
        return "no_database_files";
    }
    return "unknown";
}

// The columns besides file, kind, text and mend that a kind fills.
enum TFilled : unsigned {
    fId = 1,
    fPair = 2, // user_id and group_id
    fName = 4,
    fPath = 8,
    fIds = 16,
    fShares = 32,
    fNumber = 64,
    fAccess = 128,
    fMode = 256,
};

unsigned Filled(const TFinding& f) {
    const bool share = f.File == TCheckFile::cfShares;
    switch (f.Kind) {
    case TFindingKind::fkPartialRecord:
    case TFindingKind::fkNameLength:
        return fId | fNumber;
    case TFindingKind::fkSameName:
        return fId | fName | fIds;
    case TFindingKind::fkNameControl:
    case TFindingKind::fkPasswordControl:
    case TFindingKind::fkPasswordEmpty:
        return fId | fName;
    case TFindingKind::fkPasswordLength:
        return fId | fName | fNumber;
    case TFindingKind::fkDeletedInUse:
        return fId | fName | fIds | fShares;
    case TFindingKind::fkNoUser:
    case TFindingKind::fkNoGroup:
        return fId | fPair | (share ? fAccess : 0u);
    case TFindingKind::fkDeletedUser:
    case TFindingKind::fkDeletedGroup:
        return fId | fPair | fName | (share ? fAccess : 0u);
    case TFindingKind::fkRepeatedPair:
        return fId | fPair | fNumber;
    case TFindingKind::fkLocalPathEmpty:
    case TFindingKind::fkFtpPathEmpty:
    case TFindingKind::fkNameEmpty:
        return fId;
    case TFindingKind::fkLocalPathRelative:
    case TFindingKind::fkLocalPathClimbs:
    case TFindingKind::fkFtpPathRelative:
        return fId | fPath;
    case TFindingKind::fkOtherAccess:
        return fId | fAccess;
    case TFindingKind::fkReadableByOthers:
    case TFindingKind::fkWritableByOthers:
        return fMode;
    case TFindingKind::fkUndoneChange:
    case TFindingKind::fkNoDatabaseFiles:
        return 0;
    }
    return 0;
}

// The mend as a program gives it back to a shell whose arguments are UTF-8: a name beyond
// ASCII needs --charset=utf-8 to reach its record.
std::string MendForPrograms(std::string mend) {
    if (std::none_of(mend.begin(), mend.end(), [](char c) { return (c & 0x80) != 0; })) return mend;
    const std::string program = "zarnacct ";
    for (std::size_t at = mend.find(program); at != std::string::npos;
         at = mend.find(program, at + program.size()))
        mend.insert(at + program.size(), "--charset=utf-8 ");
    return mend;
}

} // namespace

void WriteCheckRecords(TOutputFormat format, const TCheckResult& result) {
    TRecordOutput out(format);
    out.TopInt("checked_users", result.Users);
    out.TopInt("checked_groups", result.Groups);
    out.TopInt("checked_memberships", result.Members);
    out.TopInt("checked_shares", result.Shares);
    out.BeginList("findings", FindingColumns);
    for (const TFinding& f : result.Findings) {
        const unsigned filled = Filled(f);
        const auto column = [&](unsigned which, const auto& write) {
            if ((filled & which) != 0)
                write();
            else
                out.Null();
        };
        out.BeginRecord();
        out.Text(CheckFileName(f.File).View());
        out.Text(KindName(f.Kind));
        column(fId, [&] { out.Int(f.Id); });
        column(fPair, [&] { out.Int(f.UserId); });
        column(fPair, [&] { out.Int(f.GroupId); });
        column(fName, [&] { out.Text(f.Name.View()); });
        column(fPath, [&] { out.Text(f.Path); });
        column(fIds, [&] { out.IntList(f.Ids); });
        column(fShares, [&] { out.IntList(f.Shares); });
        column(fNumber, [&] { out.Int(f.Number); });
        column(fAccess, [&] { out.Text(Access(f.Access)); });
        column(fMode, [&] { out.Text(Mode(f.Number)); });
        out.Text(FindingText(f));
        if (const std::string mend = MendCommand(f); !mend.empty())
            out.Text(MendForPrograms(mend));
        else
            out.Null();
        out.EndRecord();
    }
    out.End();
}
