/*
 * Turns each finding of the database check into a line of English or a record of fixed columns.
 * The text goes through one chain: AppendFindingLine puts the file name before AppendFindingText,
 * which tries the kinds about whole files or sets of records first, then names a record and says
 * what is wrong with it. A record's text column uses the same wording, while Filled decides which
 * other columns hold a value for the kind. TCheckReport drives both forms and needs its calls in
 * order: Checked, then Found per finding, then Finish.
 */
#include "app/CheckReport.h"

#include "app/AccessText.h"
#include "app/FindingMend.h"
#include "cli/ConsoleOutput.h"
#include "cli/PlainLines.h"
#include "db/FileNames.h"
#include "platform/FilePermissions.h"
#include "text/TextAppend.h"

#include <algorithm>
#include <span>

namespace {

using std::to_string;

// "1 user", "2 users".
std::string Count(std::int64_t n, const char* noun) {
    // Only exactly 1 takes the bare noun, so zero reads "0 users".
    return to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

// "0, 2, 5"
void AppendIds(std::string& out, std::span<const std::int32_t> ids) {
    for (std::size_t k = 0; k < ids.size(); ++k) {
        // The separator goes before every id but the first, so a single id has no comma and an
        // empty list adds nothing.
        if (k > 0) out += ", ";
        AppendPiece(out, ids[k]);
    }
}

std::string Access(TShareAccess access) {
    return AccessToText(access).Str();
}

// Permission bits as chmod(1) takes them: "0644".
std::string Mode(std::int64_t bits) {
    std::string out(4, '0');
    // Fills the digits from the right, three bits each: 420 gives 4, then 52 gives 4, then 6 gives
    // 6, then 0, which reads "0644". Bits above the lowest twelve are dropped.
    for (std::size_t k = 4; k-- > 0; bits >>= 3)
        out[k] = static_cast<char>('0' + (bits & 7));
    return out;
}

// Who of the group and others the bits let read.
const char* Readers(std::int64_t bits) {
    const bool group = (bits & platform::PermGroupRead) != 0;
    const bool others = (bits & platform::PermOthersRead) != 0;
    // "others" is also the answer when neither bit is set, so this suits only a mode already known
    // to let one of them read.
    return group && others ? "the group and others" : group ? "the group" : "others";
}

// "user" or "group": what a record of the users' or groups' file is.
const char* Noun(TCheckFile file) {
    return file == TCheckFile::cfUsers ? "user" : "group";
}

// For a share: what a user or group that gets Id inherits. Nothing for a negative id, which
// no record can ever have.
void AppendInherited(std::string& out, const TFinding& f, bool group, bool deleted) {
    // The finding carries both ids of the share; the caller says which of them is the one in
    // question.
    const std::int32_t id = group ? f.GroupId : f.UserId;
    if (id < 0) return;
    // For a missing owner 9 this adds "; a user who gets id 9 gets the owner access " and the
    // access letters. With deleted set it says "takes over id 9", because a record with that id
    // still exists.
    Append(out, group ? "; a group that " : "; a user who ",
           deleted ? "takes over id " : "gets id ", id,
           group ? " gives its members the group access " : " gets the owner access ",
           Access(f.Access));
}

void AppendName(std::string& out, const TFinding& f) {
    AppendInQuotes(out, f.Name.View());
}

// The texts of the findings about a whole file, or about records of a file as a set: false
// for a kind that is about one record.
bool AppendFileText(std::string& out, const TFinding& f) {
    switch (f.Kind) {
    case TFindingKind::fkPartialRecord:
        // Number holds the bytes that are there, and the full size comes from the kind of file.
        Append(out, "record ", f.Id, " is partial: ", f.Number, " of ", CheckRecordSize(f.File),
               " bytes");
        return true;
    case TFindingKind::fkSameName:
        // Id is printed apart from Ids, so Ids has to hold the other records only. With Id 0 and
        // Ids 2 and 5 the line starts "users 0, 2, 5: the same name", and the end names user 0 as
        // the one record that adding replaces.
        Append(out, Noun(f.File), "s ", f.Id, ", ");
        AppendIds(out, f.Ids);
        out += ": the same name ";
        AppendName(out, f);
        out += "; adding ";
        AppendName(out, f);
        Append(out, " replaces only ", Noun(f.File), ' ', f.Id);
        return true;
    case TFindingKind::fkUndoneChange:
        Append(out, "an interrupted change of ", Shown(CheckFileName(f.File).View()),
               " was undone");
        return true;
    case TFindingKind::fkReadableByOthers:
        // Number is the file's mode here, not a count; the same value picks the octal digits and
        // the words for who may read.
        Append(out, "mode ", Mode(f.Number), " lets ", Readers(f.Number),
               " read the passwords it holds in the clear");
        return true;
    case TFindingKind::fkWritableByOthers:
        Append(out, "mode ", Mode(f.Number),
               " lets others write it: any user of the machine can change the accounts");
        return true;
    case TFindingKind::fkNoDatabaseFiles:
        Append(out, "none of ", Shown(UserFileName.View()), ", ", Shown(GroupFileName.View()), ", ",
               Shown(MemberFileName.View()), " and ", Shown(ShareFileName.View()),
               " is here: probably not the server's directory");
        return true;
    default:
        // Nothing has been appended on this way out. AppendFindingText relies on that, as it goes
        // on to write the record's subject into the same string.
        return false;
    }
}

// The text of a finding about one record, after its subject.
void AppendRecordText(std::string& out, const TFinding& f) {
    // Memberships and shares use the same kinds for missing and deleted users and groups. This
    // flag picks "owner" over "user" and adds what the next holder of the id would inherit, which
    // is said of shares alone.
    const bool share = f.File == TCheckFile::cfShares;
    switch (f.Kind) {
    case TFindingKind::fkNameLength:
        Append(out, ": name length byte ", f.Number, " is above 8");
        return;
    case TFindingKind::fkNameControl:
        out += ": name ";
        AppendName(out, f);
        out += " holds control characters";
        return;
    case TFindingKind::fkPasswordLength:
        Append(out, ": password length byte ", f.Number, " is above 8");
        return;
    case TFindingKind::fkPasswordControl:
        out += ": password holds control characters";
        return;
    case TFindingKind::fkDeletedInUse: {
        const bool user = f.File == TCheckFile::cfUsers;
        out += ' ';
        AppendName(out, f);
        out += " is deleted but ";
        // Ids are the memberships' other side, groups for a user and users for a group, and Shares
        // are the shares that name the record. A user with Ids 1 and 2 and Shares 4 reads "is
        // deleted but still belongs to groups 1, 2 and owns shares 4". The sentence needs at least
        // one of the lists to be filled.
        if (!f.Ids.empty()) {
            out += user ? "still belongs to groups " : "still has users ";
            AppendIds(out, f.Ids);
            if (!user) out += " as members";
        }
        // Joins the two halves only when both were written, so either list can stand alone.
        if (!f.Ids.empty() && !f.Shares.empty()) out += " and ";
        if (!f.Shares.empty()) {
            out += user ? "owns shares " : "is the group of shares ";
            AppendIds(out, f.Shares);
        }
        Append(out, ": whoever takes over id ", f.Id, " inherits this access");
        return;
    }
    case TFindingKind::fkNoUser:
        Append(out, share ? ": owner " : ": user ", f.UserId, " has no record");
        if (share) AppendInherited(out, f, false, false);
        return;
    case TFindingKind::fkDeletedUser:
        Append(out, share ? ": owner " : ": user ", f.UserId, ' ');
        AppendName(out, f);
        out += " is deleted";
        if (share) AppendInherited(out, f, false, true);
        return;
    case TFindingKind::fkNoGroup:
        Append(out, ": group ", f.GroupId, " has no record");
        if (share) AppendInherited(out, f, true, false);
        return;
    case TFindingKind::fkDeletedGroup:
        Append(out, ": group ", f.GroupId, ' ');
        AppendName(out, f);
        out += " is deleted";
        if (share) AppendInherited(out, f, true, true);
        return;
    case TFindingKind::fkRepeatedPair:
        // Number is the total of times the pair occurs, not the number of surplus copies.
        Append(out, ": the pair stands ", f.Number, " times");
        return;
    case TFindingKind::fkLocalPathEmpty:
        out += ": local path is empty: the share covers every path";
        return;
    case TFindingKind::fkLocalPathRelative:
        out += ": local path ";
        AppendInQuotes(out, f.Path);
        out += " is not absolute";
        return;
    case TFindingKind::fkLocalPathClimbs:
        out += ": local path ";
        AppendInQuotes(out, f.Path);
        out += " climbs above its root: the share covers nothing";
        return;
    case TFindingKind::fkFtpPathEmpty:
        out += ": FTP path is empty";
        return;
    case TFindingKind::fkFtpPathRelative:
        out += ": FTP path ";
        AppendInQuotes(out, f.Path);
        out += " is not absolute";
        return;
    case TFindingKind::fkOtherAccess:
        Append(out, ": access for everybody ", Access(f.Access),
               " is never granted: the path evaluation does not apply it");
        return;
    case TFindingKind::fkNameEmpty:
        out += ": name is empty";
        return;
    case TFindingKind::fkPasswordEmpty:
        out += ": password is empty: a login anyone may guess";
        return;
    // A kind without a case in either switch leaves only its subject on the line, such as "share
    // 3". A new kind therefore needs its text in one of them, a name in KindName and its columns
    // in Filled.
    default:
        return;
    }
}

void AppendFindingText(std::string& out, const TFinding& f) {
    // Has to come first: the texts about a file or a set of records carry their own subject, and
    // the one built below would stand in front of them.
    if (AppendFileText(out, f)) return;
    // A membership is named by its record and its pair, a share or a user by its id.
    if (f.File == TCheckFile::cfMembers)
        Append(out, "record ", f.Id, " (user ", f.UserId, ", group ", f.GroupId, ")");
    else
        Append(out, f.File == TCheckFile::cfShares ? "share" : Noun(f.File), ' ', f.Id);
    // Each text of this function begins with its own ": " or blank, so the subject above ends
    // without one.
    AppendRecordText(out, f);
}

// Appends to the caller's string rather than returning a new one, which lets Found use a single
// buffer for all its findings.
void AppendFindingLine(std::string& out, const TFinding& f) {
    AppendShown(out, CheckFileName(f.File).View());
    out += ": ";
    AppendFindingText(out, f);
}

} // namespace

std::string FindingText(const TFinding& finding) {
    std::string out;
    AppendFindingText(out, finding);
    return out;
}

std::string FindingLine(const TFinding& finding) {
    std::string out;
    AppendFindingLine(out, finding);
    return out;
}

std::string SummaryLine(const TCheckCounts& counts, std::int64_t findings) {
    // Zero findings are worded "no findings", while zero records of a file stay a number, as in "0
    // shares".
    return "checked " + Count(counts.Users, "user") + ", " + Count(counts.Groups, "group") + ", " +
           Count(counts.Members, "membership") + ", " + Count(counts.Shares, "share") + ": " +
           (findings == 0 ? "no findings" : Count(findings, "finding"));
}

std::string SummaryLine(const TCheckResult& result) {
    // The result itself is passed as the counts, and the number of findings is the length of its
    // list.
    return SummaryLine(result, static_cast<std::int64_t>(result.Findings.size()));
}

std::string MendLine(const TFinding& finding) {
    const std::string command = MendCommand(finding);
    // An empty command comes back as it is, without the prefix, so a caller can test the result
    // for "no mend". Found builds the same line in its own buffer, so a change of the prefix
    // belongs in both places.
    return command.empty() ? command : "  mend: " + command;
}

namespace {

// The order here is the order in which Found writes its values. A column added, moved or removed
// in one place has to change in the other, or values land under the wrong heading.
constexpr std::string_view FindingColumns[] = {"file",   "kind", "id",   "user_id", "group_id",
                                               "name",   "path", "ids",  "shares",  "number",
                                               "access", "mode", "text", "mend"};

// The kind as the records name it.
const char* KindName(TFindingKind kind) {
    // There is no default case, so a compiler that warns about unhandled enum values can point at
    // a kind that lacks a name. Programs that read the records see these strings, so renaming one
    // changes the output format.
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
    // Each value is a bit of its own, so a set of columns is their sum: fId | fName | fIds is 1 +
    // 4 + 16 = 21.
    fId = 1,
    fPair = 2, // user_id and group_id
    fName = 4,
    fPath = 8,
    fIds = 16,
    fShares = 32,
    fNumber = 64,
    fAccess = 128,
    // Drawn from the finding's Number like fNumber, but written as octal digits in the mode
    // column. No kind sets both.
    fMode = 256,
};

// Returns the set of columns that carry a value; Found writes null for the others. This keeps a
// field that a kind does not use from looking like data, such as an id of 0 in a finding about a
// whole file.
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
        // The record gives the name as well, though the text for this kind mentions only the
        // length byte.
        return fId | fName | fNumber;
    case TFindingKind::fkDeletedInUse:
        return fId | fName | fIds | fShares;
    case TFindingKind::fkNoUser:
    case TFindingKind::fkNoGroup:
        // A membership has no access of its own, so that column is filled only when the finding is
        // about a share.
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
    // A mend of plain ASCII means the same in either charset and is returned unchanged. The bit
    // test gives the right answer whether char is signed or not.
    if (std::none_of(mend.begin(), mend.end(), [](char c) { return (c & 0x80) != 0; })) return mend;
    const std::string program = "zarnacct ";
    // Inserts the option after each program name, so "zarnacct -au" becomes "zarnacct
    // --charset=utf-8 -au". The search resumes behind the name just handled; starting again at the
    // same place would find it forever.
    for (std::size_t at = mend.find(program); at != std::string::npos;
         at = mend.find(program, at + program.size()))
        mend.insert(at + program.size(), "--charset=utf-8 ");
    return mend;
}

} // namespace

TCheckReport::TCheckReport(TOutputFormat format) : Format(format) {
    // Records exists only for the formats other than text. The other methods test its presence,
    // not Format, to choose between the two outputs.
    if (Format != TOutputFormat::ofText) Records.emplace(Format);
}

void TCheckReport::Checked(const TCheckCounts& counts) {
    // Kept for the text form, whose summary comes last in Finish. The records give the counts at
    // once, ahead of the list, and BeginList then opens the list that Found writes into.
    Counts = counts;
    if (!Records) return;
    Records->TopInt("checked_users", counts.Users);
    Records->TopInt("checked_groups", counts.Groups);
    Records->TopInt("checked_memberships", counts.Members);
    Records->TopInt("checked_shares", counts.Shares);
    Records->BeginList("findings", FindingColumns);
}

void TCheckReport::Found(TFinding&& f) {
    // Counted in both forms, since the exit status of the tool rests on Findings().
    ++Count;
    if (!Records) {
        Line.clear();
        AppendFindingLine(Line, f);
        Line += '\n';
        // Marks the end of the finding line, so that the prefix can be taken off again. If the
        // line ends at 40, the prefix brings it to 48, and without a command the resize goes back
        // to 40.
        const std::size_t mend = Line.size();
        Line += "  mend: ";
        if (AppendMendCommand(Line, f))
            Line += '\n';
        else
            Line.resize(mend);
        // The finding and its mend go out in one write.
        WriteChars(Line);
        return;
    }
    TRecordOutput& out = *Records;
    const unsigned filled = Filled(f);
    // Writes the value or a null, never nothing, so each record has a cell for every column. The
    // value comes as a callable, which runs only when the column is filled.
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
    // One bit governs both columns: the user and the group are filled together, even when only one
    // of them is at fault.
    column(fPair, [&] { out.Int(f.UserId); });
    column(fPair, [&] { out.Int(f.GroupId); });
    column(fName, [&] { out.Text(f.Name.View()); });
    column(fPath, [&] { out.Text(f.Path); });
    column(fIds, [&] { out.IntList(f.Ids); });
    column(fShares, [&] { out.IntList(f.Shares); });
    column(fNumber, [&] { out.Int(f.Number); });
    column(fAccess, [&] { out.Text(Access(f.Access)); });
    column(fMode, [&] { out.Text(Mode(f.Number)); });
    // The text without the file name, which the first column already holds.
    out.Text(FindingText(f));
    if (const std::string mend = MendCommand(f); !mend.empty())
        out.Text(MendForPrograms(mend));
    else
        out.Null();
    out.EndRecord();
}

// To be called once, after the last finding: it closes the records, or writes the summary from the
// counts that Checked left and the number that Found reached.
void TCheckReport::Finish() {
    if (Records)
        Records->End();
    else
        WritePlainLine(SummaryLine(Counts, Count));
}
