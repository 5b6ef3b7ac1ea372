/*
 * Takes one run from its arguments to a command, a batch or a refusal. Begin settles the long
 * options into Long, Format, Batch and CommandArgs, and only if it returns true may Carry parse
 * Params and hand over to the batch code or to Dispatch. Dispatch finds the command's row in
 * Commands, checks the parameters against it and calls the row's method. The id look-ups and
 * reporting helpers write the error line and set ExitCode themselves, so a caller that gets false
 * just returns.
 */
#include "app/AccountManager.h"

#include "app/CommonOptions.h"
#include "app/FieldFit.h"
#include "app/Usage.h"
#include "cli/ConsoleOutput.h"
#include "cli/ErrorLines.h"
#include "db/Recovery.h"
#include "platform/Process.h"
#include "text/NumberText.h"

#include <charconv>
#include <vector>

namespace {

// Parameters must name all Most entries, because CheckCommandLine builds strings from them and a
// null would break it. A new command that changes files also needs its holds in HoldsOf
// (app/BatchRun.cpp).
struct TCommand {
    char Letter;
    char Kind;
    void (TAccountManager::*Method)();
    int Least, Most;             // positional parameters taken
    const char* Parameters[5]{}; // their names, as the usage text gives them
};

// In order of precedence: a letter whose value names no command falls through to the next.
const TCommand Commands[] = {
    {'L', 'u', &TAccountManager::ListUsers, 0, 1, {"username"}},
    {'L', 'g', &TAccountManager::ListGroups, 0, 0},
    {'L', 's', &TAccountManager::ListShares, 0, 0},
    {'A', 'u', &TAccountManager::AddUser, 2, 2, {"username", "password"}},
    {'A', 'g', &TAccountManager::AddGroup, 1, 1, {"groupname"}},
    {'A',
     's',
     &TAccountManager::AddShare,
     5,
     5,
     {"localpath", "ftppath", "access", "userid", "groupid"}},
    {'A', 'm', &TAccountManager::AddMembership, 2, 2, {"groupid", "userid"}},
    {'D', 'u', &TAccountManager::DeleteUser, 1, 1, {"userid"}},
    {'D', 'g', &TAccountManager::DeleteGroup, 1, 1, {"groupid"}},
    {'D', 's', &TAccountManager::DeleteShare, 1, 1, {"shareid"}},
    {'D', 'm', &TAccountManager::DeleteMembership, 2, 2, {"groupid", "userid"}},
};

constexpr TLongOption LongOptions[] = {
    HelpOption,           VersionOption,   WaitOption,          DirOption,
    SetPasswordOption,    BackupOption,    PasswordStdinOption, FormatOption,
    CharsetOption,        {"batch", true}, {"dry-run", false},  {"ignore-missing", false},
    {"password-fd", true}};

} // namespace

// Clearing bit 0x20 turns 'l' (0x6C) into 'L' (0x4C), while the kind is compared as typed: "-Lu"
// and "/lu" match, "-lU" and "-lufoo" do not.
bool TAccountManager::NamesCommand(std::string_view arg) {
    if (arg.size() != 3 || (arg[0] != '-' && arg[0] != '/')) return false;
    for (const TCommand& c : Commands)
        if ((arg[1] & ~0x20) == c.Letter && arg[2] == c.Kind) return true;
    return false;
}

namespace {

// "-au", the command as the usage text writes it.
std::string Spelled(const TCommand& c) {
    return {'-', static_cast<char>(c.Letter | 0x20), c.Kind};
}

std::string Counted(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// The command line's "-h" (or "/h", either case) with nothing after the letter.
bool AsksForHelp(const TParams& params) {
    return params.On('H') && params.Value('H').Empty();
}

} // namespace

TAccountManager::TAccountManager() = default;
TAccountManager::~TAccountManager() = default;

namespace {
// These are bare pointers, so the strings behind them must stay in place until Carry has parsed
// them; a Converted local to Begin would be gone by then.
std::vector<const char*> CommandArgs; // the arguments left after the long options
std::vector<std::string> Converted;   // those arguments in code page 865 (--charset=utf-8)
} // namespace

void TAccountManager::Run() {
    const auto args = platform::Arguments();
    std::vector<const char*> rest;
    for (std::size_t i = 1; i < args.size(); ++i)
        rest.push_back(args[i]);
    Run(rest);
}

void TAccountManager::Run(std::span<const char* const> args) {
    if (Begin(args)) Carry();
}

bool TAccountManager::Begin(std::span<const char* const> args) {
    const TLongOptions options = SplitLongOptions(args, LongOptions);
    if (!options.Error.empty()) {
        Refuse(options.Error);
        return false;
    }
    // Help is answered before the option values are checked, so a bad value does not block it.
    // This TParams serves only the question; Carry builds the lasting one after the charset
    // conversion.
    if (options.Has(HelpOption.Name) || AsksForHelp(TParams(options.Rest, false))) {
        ShowHelp();
        return false;
    }
    if (options.Has(VersionOption.Name)) {
        WriteLine(std::string("zarnacct ") + ProgramVersion);
        return false;
    }
    std::string error;
    if (!ApplyWaitOption(options, error) || !ApplyDirOption(options, error) ||
        !TakeLongCommands(options, Long, error) || !ReadFormatOption(options, Format, error) ||
        !ApplyCharsetOption(options, Converted, CommandArgs, error)) {
        Refuse(error);
        return false;
    }
    // The name of --set-password is a text argument too, converted as the others are.
    if (Long.PasswordUser && !ConvertLikeArguments(options, *Long.PasswordUser, error)) {
        Refuse(error);
        return false;
    }
    Batch = {};
    if (const std::string* file = options.Last("batch")) Batch.File = *file;
    Batch.DryRun = options.Has("dry-run");
    Batch.IgnoreMissing = options.Has("ignore-missing");
    Batch.Utf8 = CharsetIsUtf8(options);
    if (const std::string* fd = options.Last("password-fd")) {
        Batch.PasswordFd = -1;
        const char* end = fd->data() + fd->size();
        const auto [at, ec] = std::from_chars(fd->data(), end, Batch.PasswordFd);
        // The whole text must be a number: "3" passes, "3x" stops short of end, and "-1" parses
        // but is negative.
        if (fd->empty() || ec != std::errc() || at != end || Batch.PasswordFd < 0 ||
            Batch.File.empty()) {
            Refuse("\"--password-fd\" takes a descriptor number and goes with \"--batch\"");
            return false;
        }
    }
    // An empty File means no batch to the code below, so an empty value is caught here instead of
    // running on as if --batch were absent.
    if (Batch.File.empty() && options.Has("batch")) {
        Refuse("\"--batch\" needs a file, or \"-\" for standard input");
        return false;
    }
    if (!Batch.File.empty() && !CommandArgs.empty()) {
        Refuse("a batch takes its commands from its file, not from the command line");
        return false;
    }
    if (Batch.IgnoreMissing && Batch.File.empty()) {
        Refuse("\"--ignore-missing\" goes with \"--batch\"");
        return false;
    }
    // The long commands change or copy at once: they go neither into a batch nor into a dry
    // run, and a password from standard input is for one command.
    const char* alone = Long.PasswordUser    ? "--set-password"
                        : Long.BackupDir     ? "--backup"
                        : Long.PasswordStdin ? "--password-stdin"
                                             : nullptr;
    if (alone != nullptr && (!Batch.File.empty() || Batch.DryRun)) {
        Refuse("\"" + std::string(alone) + "\" goes with neither \"--batch\" nor \"--dry-run\"");
        return false;
    }
    return true;
}

void TAccountManager::Carry() {
    if (!Batch.File.empty()) {
        RunBatchFile();
        return;
    }
    Params = std::make_unique<TParams>(CommandArgs);
    const int k = CommandIndex();
    // A listing, or no command at all, changes nothing and goes the normal way even with
    // --dry-run; k must be tested before it indexes the table.
    if (Batch.DryRun && k >= 0 && Commands[k].Letter != 'L') {
        // A change, tried as a batch of one line that is never committed.
        std::vector<std::string> words(CommandArgs.begin(), CommandArgs.end());
        // TBatchLine only refers to words, which must outlive this call. RunBatchLine writes the
        // option hints itself, so they are not written here too.
        RunBatchLines({{0, words}});
        return;
    }
    SayOptionHints();
    Dispatch(false);
}

void TAccountManager::SayOptionHints() const {
    for (const std::string& arg : Params->OptionArgs)
        if (!NamesCommand(arg)) WriteOptionHintLine(arg);
    for (const std::string& arg : Params->IgnoredArgs)
        WriteIgnoredHintLine(arg);
}

// Table order decides, not the order on the command line. With "-lx -au" the three L rows fail, as
// x is none of their kinds, and index 3, the row of A and u, is returned.
int TAccountManager::CommandIndex() const {
    for (int k = 0; k < static_cast<int>(std::size(Commands)); ++k) {
        const TCommand& c = Commands[k];
        if (Params->On(c.Letter) && Params->Value(c.Letter) == std::string_view(&c.Kind, 1))
            return k;
    }
    return -1;
}

// Params must be parsed already. For a one-letter command all checks of the line come before its
// method runs, so a refusal here changes nothing.
void TAccountManager::Dispatch(bool batchLine) {
    // Two places suffice, as the message quotes only the first two. Arguments are counted, not
    // distinct commands, so "-lg -lg" is refused as well.
    std::string_view named[2];
    std::size_t count = 0;
    for (const std::string& arg : Params->OptionArgs)
        if (NamesCommand(arg) && count < 2) named[count++] = arg;
    if (count > 1) {
        Refuse("one command per run: " + Quoted(named[0]) + " and " + Quoted(named[1]) +
               " were both given");
        return;
    }
    if (!batchLine) {
        const std::vector<std::string_view> given(named, named + count);
        // This has to come before the test of CommandIndex: a long command alone names no row and
        // would end in the usage text.
        if (RunLongCommand(given)) return;
    }
    const int k = CommandIndex();
    if (k < 0) {
        if (batchLine)
            Refuse("the line names no command");
        else if (Format != TOutputFormat::ofText)
            RefuseFormat();
        else
            ShowUsage();
        return;
    }
    const TCommand& c = Commands[k];
    // In a batch --format only leaves the banner out.
    if (!batchLine && Format != TOutputFormat::ofText && c.Letter != 'L') {
        RefuseFormat();
        return;
    }
    // The password is read before the parameters are counted because it becomes parameter 2, and
    // -au needs two.
    if (!batchLine && Long.PasswordStdin && !TakeStdinPassword()) return;
    if (!CheckCommandLine(k)) return;
    if (batchLine && c.Letter == 'L') {
        Refuse(Spelled(c) + " is a listing: a batch holds changes only");
        return;
    }
    // RunBatchLines has done this once before its store opened the files, so a batch line goes
    // straight to its method.
    if (!batchLine) {
        // A change cut short (a kill, a power cut) is undone before anything else, in every
        // file, so that no command works on a file half changed.
        std::vector<std::string> undone;
        if (!Succeeded(UndoInterruptedChanges(undone))) return;
    }
    (this->*c.Method)();
}

void TAccountManager::RefuseFormat() {
    Refuse("--format applies to the listings -lu, -lg and -ls only");
}

// What can be refused without reading a file: the number of parameters and the texts that
// cannot go into their fields.
bool TAccountManager::CheckCommandLine(int command) {
    const TCommand& c = Commands[command];
    const int given = Params->MainCount;
    if (given < c.Least) {
        std::string missing, usage = Spelled(c);
        // The index counts from 0, so the first missing parameter has index given. "-as a b" has
        // given = 2 and reports [access] [userid] [groupid], with all five in the usage.
        for (int i = 0; i < c.Most; ++i) {
            const std::string name = std::string("[") + c.Parameters[i] + "]";
            usage += " " + name;
            if (i >= given) missing += (missing.empty() ? "" : " ") + name;
        }
        Refuse(Spelled(c) + " is missing " + missing + "; usage: " + usage);
        return false;
    }
    if (given > c.Most) {
        Refuse(Spelled(c) + " takes " +
               (c.Most == 0                   ? std::string("no parameters")
                : c.Most == 1 && c.Least == 0 ? std::string("at most 1 parameter")
                                              : Counted(c.Most, "parameter", "parameters")) +
               ", " + Counted(given, "was given", "were given"));
        return false;
    }
    if (c.Letter == 'A' && (c.Kind == 'u' || c.Kind == 'g') && Arg(1).empty()) {
        Refuse(std::string(c.Kind == 'u' ? "the user" : "the group") + " name is empty");
        return false;
    }
    if (c.Letter == 'A' && c.Kind == 's') {
        constexpr std::size_t PathRoom = 255;
        // Arg gives the whole text, where Param would stop at 64 characters and hide the excess. A
        // path of 255 characters passes and one of 256 is refused.
        for (int n : {1, 2}) {
            if (Arg(n).size() <= PathRoom) continue;
            Refuse(std::string(n == 1 ? "the local path" : "the ftp path") + " is " +
                   std::to_string(Arg(n).size()) + " characters long, longer than its " +
                   std::to_string(PathRoom));
            return false;
        }
        // ParseAccess skips a misplaced letter silently, "wr" giving no rights at all, so such a
        // text has to be reported here. An empty fault means there is nothing to report.
        if (const std::string fault = AccessTextFault(Arg(3)); !fault.empty()) {
            Refuse(fault);
            return false;
        }
    }
    return true;
}

// An n out of range gives the empty string: 0 wraps round to the largest size_t and fails the
// comparison. None is static because a reference to it is returned.
const std::string& TAccountManager::Arg(int n) const {
    static const std::string None;
    const auto k = static_cast<std::size_t>(n - 1);
    return k < Params->MainArgs.size() ? Params->MainArgs[k] : None;
}

bool TAccountManager::IdParam(int n, std::int32_t& id) {
    if (TryStrToInt(Param(n), id)) return true;
    WriteNotAnIdLine(Arg(n));
    ExitCode = ExitRefused;
    return false;
}

namespace {

// What names a user or a group, and how the store finds it: the lookups that the id
// parameters and the reference checks make alike for both.
template <class TBuf> struct TNamedKind;
// TNamedKind has a body only for the two buffers here, so a look-up with another type does not
// compile.
template <> struct TNamedKind<TUserBuf> {
    static constexpr const char* What = "user";
    static TStatus Find(TAccountStore& s, const ShortStr<255>& name, TUserBuf& b, bool& found) {
        return s.FindUser(name, b, found);
    }
    static TStatus Read(TAccountStore& s, std::int32_t id, TUserBuf& b, bool& found) {
        return s.ReadUser(id, b, found);
    }
    static const ShortStr<8>& Name(const TUserBuf& b) { return b.UserName; }
};
template <> struct TNamedKind<TGroupBuf> {
    static constexpr const char* What = "group";
    static TStatus Find(TAccountStore& s, const ShortStr<255>& name, TGroupBuf& b, bool& found) {
        return s.FindGroup(name, b, found);
    }
    static TStatus Read(TAccountStore& s, std::int32_t id, TGroupBuf& b, bool& found) {
        return s.ReadGroup(id, b, found);
    }
    static const ShortStr<8>& Name(const TGroupBuf& b) { return b.GroupName; }
};

} // namespace

// The lookups of a batch of thousands share the command's one buffer of each kind.
template <class TBuf> bool TAccountManager::NamedIdParam(int n, TBuf& buf, std::int32_t& id) {
    using TKind = TNamedKind<TBuf>;
    // So is one buffer of the text: a look-up reads only its length's characters.
    static ShortStr<255> text;
    text.Assign(Param(n).View());
    // A number is always taken as an id, so a user named "12" cannot be reached by that name;
    // whether the id exists is left to the caller. An empty argument is never looked up as a name.
    if (Arg(n).empty() || TryStrToInt(text, id)) return IdParam(n, id);
    text.Assign(Arg(n));
    bool found = false;
    if (!Succeeded(TKind::Find(*Store, text, buf, found))) return false;
    if (!found) {
        Refuse(std::string("no ") + TKind::What + " named " + Quoted(Arg(n)));
        return false;
    }
    id = buf.Id;
    return true;
}

// The record read goes into the shared buf, so callers keep their ids in variables of their own. A
// read error sets ExitFailed, a missing or deleted record ExitRefused.
template <class TBuf> bool TAccountManager::LiveRecord(TBuf& buf, std::int32_t id) {
    using TKind = TNamedKind<TBuf>;
    bool found = false;
    if (!Succeeded(TKind::Read(*Store, id, buf, found))) return false;
    const std::string what = std::string(TKind::What) + " ";
    if (!found) {
        Refuse("no " + what + "with id " + std::to_string(id));
        return false;
    }
    if (IsDeleted(buf.Flags)) {
        Refuse(what + std::to_string(id) + " " + Quoted(TKind::Name(buf).View()) + " is deleted");
        return false;
    }
    return true;
}

bool TAccountManager::UserIdParam(int n, std::int32_t& id) {
    return NamedIdParam(n, UserBuf, id);
}

bool TAccountManager::GroupIdParam(int n, std::int32_t& id) {
    return NamedIdParam(n, GroupBuf, id);
}

bool TAccountManager::LiveUser(std::int32_t id) {
    return LiveRecord(UserBuf, id);
}

bool TAccountManager::LiveGroup(std::int32_t id) {
    return LiveRecord(GroupBuf, id);
}

// Success leaves ExitCode as it was, so an earlier failure is not cleared.
bool TAccountManager::Succeeded(const TStatus& status) {
    if (status.Ok()) return true;
    WriteFailureLine(status);
    ExitCode = ExitFailed;
    return false;
}

// Only reports: nothing stops here, so the caller must return by itself.
void TAccountManager::Refuse(std::string_view line) {
    WriteErrorLine(line);
    ExitCode = ExitRefused;
}

// Kept apart from Refuse because RunBatchLines, under --ignore-missing, skips only a line that
// ended with ExitNothingThere; any other failure gives up the whole batch.
void TAccountManager::NothingThere(std::string_view line) {
    WriteErrorLine(line);
    ExitCode = ExitNothingThere;
}

// A cut is a note, not an error: ExitCode stays as it is.
void TAccountManager::SayCut(const std::string& note) {
    if (!note.empty()) WriteErrorLine(note);
}

// The id appears twice because the new record has the id of the deleted one, to which the ties
// still refer: "bob (id 4) takes over 1 membership and 2 shares of the deleted user 4".
void TAccountManager::SayTakeOver(bool user, std::string_view name, std::int32_t id,
                                  const TRecordTies& ties) {
    WriteErrorLine(std::string(name) + " (id " + std::to_string(id) + ") takes over " +
                   Counted(ties.Memberships, "membership", "memberships") + " and " +
                   Counted(ties.Shares, "share", "shares") + " of the deleted " +
                   (user ? "user " : "group ") + std::to_string(id));
}
