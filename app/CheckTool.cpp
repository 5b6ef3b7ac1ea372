/*
 * Runs the zarncheck command line: it sorts the arguments, picks one command and returns its exit
 * status. Long options are split off and applied first, since they set the directory, waiting,
 * format and charset that the rest depends on; the remaining arguments then give a short option
 * and the parameters. Before a command reads the database, UndoChanges undoes interrupted changes.
 * The names it gathers in Undone go to CheckDatabase, which feeds the findings to a TCheckReport.
 * Usage errors and failures share one exit status, apart from that for findings.
 */
#include "app/CheckTool.h"

#include "db/Recovery.h"

#include "app/CheckReport.h"
#include "app/CommonOptions.h"
#include "app/DatabaseDiff.h"
#include "app/RightsExplanation.h"
#include "app/WhoCan.h"
#include "cli/ConsoleOutput.h"
#include "cli/ErrorLines.h"
#include "cli/Params.h"
#include "cli/PlainLines.h"
#include "platform/StdStreams.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Kept line by line because the text goes out in two ways, see ShowUsageOn. The part on the exit
// status describes what RunCheckTool returns, so the two have to change together.
constexpr const char* UsageLines[] = {
    "Usage:",
    "  zarncheck [OPTIONS]               report what is inconsistent or dangerous",
    "  zarncheck [OPTIONS] -p NAME PATH  explain the rights of user NAME on local PATH",
    "  zarncheck [OPTIONS] -g NAME PATH  explain the rights of group NAME on local PATH",
    "  zarncheck [OPTIONS] --who-can=LETTERS PATH",
    "                                    list every live user who holds all of LETTERS (of",
    "                                    r w x v n) on local PATH, with the shares that give",
    "                                    them",
    "  zarncheck [OPTIONS] --diff=DIR    list the records and rights that differ from the",
    "                                    database in DIR (a backup, say)",
    "  zarncheck -h | --help             show this text",
    "  zarncheck --version               show the program's name and version",
    "",
    "The report has a line per finding, which starts with the name of its file; where a",
    "command mends the finding, a line \"  mend: COMMAND\" follows. zarncheck(1) lists the",
    "findings: names and passwords (also empty ones), memberships and shares whose records",
    "are missing or deleted, pairs that stand twice, share paths, partial records, files",
    "that others may write (or read: zarnd.usr), a directory without the four files.",
    "",
    "Options begin with \"-\"; a bare \"--\" ends them. OPTIONS are:",
    "  --wait=SECONDS     give up after SECONDS while another program holds a file; without",
    "                     it zarncheck waits as long as it takes (a wait of over a second is",
    "                     said)",
    "  --dir=DIR          check the database in DIR, not in the current directory; without",
    "                     it the directory that ZARN_DIR names, if set",
    "  --format=tsv|json  the report or the rights as records for programs, in UTF-8",
    "                     (zarncheck(1) names the columns); text is the default",
    "  --charset=utf-8    NAME and PATH are UTF-8, converted to code page 865 first; cp865,",
    "                     the default, takes them as the bytes given",
    "  --groups           with --who-can: list the groups that hold LETTERS, not the users",
    "",
    "Exit status:",
    "  0  no findings; the rights explained; the holders listed (also none); nothing",
    "     differs from DIR; this text or the version shown",
    "  1  findings; or the name or path of -p or -g names nothing; or something differs",
    "  2  could not check: a usage error, a file that cannot be read or is held past",
    "     --wait, an interrupted change that cannot be undone, lost output, a PATH of",
    "     --who-can that climbs above its root",
};

// The flag is true for the options whose value is fetched with Last, and false for --groups, which
// is only asked for with Has.
constexpr TLongOption WhoCanOption{"who-can", true};
constexpr TLongOption GroupsOption{"groups", false};
constexpr TLongOption DiffOption{"diff", true};

// The table that SplitLongOptions works from; a new long option has to be entered here as well as
// handled in RunCheckTool.
constexpr TLongOption LongOptions[] = {HelpOption,   VersionOption, WaitOption,
                                       DirOption,    FormatOption,  CharsetOption,
                                       WhoCanOption, GroupsOption,  DiffOption};

void ShowUsageOn(bool error) {
    if (!error) {
        for (const char* line : UsageLines)
            WritePlainLine(line);
        return;
    }
    // Normal output that is still waiting is sent first, so that it stands ahead of the usage text
    // when both streams end in the same place. The text is then gathered to go out in one write.
    FlushOutput();
    std::string text;
    for (const char* line : UsageLines)
        text.append(line).append("\n");
    platform::WriteStdErr(text.data(), text.size());
}

// Returns the exit status, so that a caller can end with "return UsageError()".
int UsageError() {
    ShowUsageOn(true);
    return ExitCheckTrouble;
}

// The one option given ('P', 'G' or 'H'), or 0 for none; -1 when the options are not what
// zarncheck takes (each such argument gets its hint line).
int OptionGiven(const TParams& params) {
    // Mistakes are noted and the loops go on, so that one run gives a hint for every wrong
    // argument instead of stopping at the first.
    bool wrong = !params.IgnoredArgs.empty();
    for (const std::string& arg : params.IgnoredArgs)
        WriteIgnoredHintLine(arg);
    for (const std::string& arg : params.OptionArgs) {
        // Clearing bit 0x20 turns a small ASCII letter into its capital: 'p' (0x70) becomes 'P'
        // (0x50), so -p and -P are the same option.
        const char letter = static_cast<char>(arg[1] & ~0x20);
        if (arg.size() != 2 || std::strchr("PGH", letter) == nullptr) {
            WriteOptionHintLine(arg);
            wrong = true;
        }
    }
    // Two options are refused even when each is valid, as in "-p -g"; no hint line is written for
    // that case.
    if (wrong || params.OptionArgs.size() > 1) return -1;
    return params.OptionArgs.empty() ? 0 : params.OptionArgs[0][1] & ~0x20;
}

} // namespace

namespace {

// Filled by UndoChanges and read when RunCheckTool calls CheckDatabase, so the undoing has to come
// before the check.
std::vector<std::string> Undone; // the files whose interrupted change this run undid

// Writes the failure line itself; on false the caller has only to return ExitCheckTrouble.
bool UndoChanges() {
    const TStatus status = UndoInterruptedChanges(Undone);
    if (!status.Ok()) WriteFailureLine(status);
    return status.Ok();
}

} // namespace

int RunCheckTool(std::span<const char* const> args) {
    const TLongOptions longs = SplitLongOptions(args, LongOptions);
    if (!longs.Error.empty()) {
        WriteErrorLine(longs.Error);
        return ExitCheckTrouble;
    }
    // Help and version are answered before the values of other options are looked at, so --help
    // works beside a bad --format. If both are given, the first one wins.
    for (const TGivenOption& given : longs.Given) {
        if (given.Name == HelpOption.Name) {
            ShowUsageOn(false);
            return ExitCheckClean;
        }
        if (given.Name == VersionOption.Name) {
            WritePlainLine(std::string("zarncheck ") + ProgramVersion);
            return ExitCheckClean;
        }
    }
    std::string error;
    TOutputFormat format = TOutputFormat::ofText;
    std::vector<std::string> converted; // the arguments in code page 865
    // Holds bare pointers, so the strings they point to, converted among them, have to live until
    // the last use of the arguments below.
    std::vector<const char*> given;     // the arguments after the long options
    // The chain stops at the first option that fails, and error then holds the message of that
    // one.
    if (!ApplyWaitOption(longs, error) || !ApplyDirOption(longs, error) ||
        !ReadFormatOption(longs, format, error) ||
        !ApplyCharsetOption(longs, converted, given, error)) {
        WriteErrorLine(error);
        return ExitCheckTrouble;
    }
    // Null when the option is absent. The letters are parsed here, ahead of the choice of a
    // command, so a bad set ends the run with its own message and without the usage text.
    const std::string* whoCan = longs.Last(WhoCanOption.Name);
    TShareAccess letters = 0;
    if (whoCan != nullptr && !ParseRightsLetters(*whoCan, letters)) {
        WriteErrorLine(InQuotes(*whoCan) +
                       " is no set of rights for \"--who-can\" (letters of r, w, x, v, n)");
        return ExitCheckTrouble;
    }
    // These are the arguments after any conversion, so the limit below counts bytes of code page
    // 865: a letter that takes two bytes in UTF-8 may take one here. A length of 255 still passes,
    // 256 does not.
    const std::span<const char* const> rest(given);
    // Longer arguments would be cut, and a cut path is another path.
    if (std::any_of(rest.begin(), rest.end(), [](const char* a) { return std::strlen(a) > 255; })) {
        WriteErrorLine("an argument is longer than 255 characters");
        return UsageError();
    }
    const TParams params(rest, false, TOptionStart::osDashOnly);
    const int option = OptionGiven(params);
    const std::size_t count = static_cast<std::size_t>(params.MainCount);
    if (option < 0) return UsageError();
    // With a parameter, -h is not answered here and falls through to the usage error near the end.
    if (option == 'H' && count == 0) {
        ShowUsageOn(false);
        return ExitCheckClean;
    }
    const std::string* diff = longs.Last(DiffOption.Name);
    if (whoCan != nullptr || longs.Has(GroupsOption.Name)) {
        if (whoCan == nullptr) WriteErrorLine("--groups goes only with --who-can");
        // Takes exactly one parameter, the path, and neither a short option nor --diff. The test
        // stands before UndoChanges, so a wrong call of this command changes no file.
        if (whoCan == nullptr || diff != nullptr || option != 0 || count != 1) return UsageError();
        if (!UndoChanges()) return ExitCheckTrouble;
        return ShowWhoCan(letters, params.MainArgs[0], longs.Has(GroupsOption.Name), format);
    }
    // The comparison takes no other command and no parameter.
    if (diff != nullptr && (option != 0 || count != 0)) return UsageError();
    // Whatever is asked, the database is read whole: a change cut short is undone first.
    if (option == 'P' || option == 'G' || (option == 0 && count == 0)) {
        if (!UndoChanges()) return ExitCheckTrouble;
    }
    if ((option == 'P' || option == 'G') && count == 2) {
        // The check for 255 characters above makes sure that the name fits whole.
        const ShortStr<255> name(params.MainArgs[0]);
        return option == 'P' ? ExplainUserRights(name, params.MainArgs[1], format)
                             : ExplainGroupRights(name, params.MainArgs[1], format);
    }
    // Catches what no command took: -p or -g without exactly two parameters, -h with a parameter,
    // and parameters without an option.
    if (option != 0 || count != 0) return UsageError();
    if (diff != nullptr) return DiffDatabases(*diff, format);
    TCheckReport report(format);
    // The report writes findings as they are handed over. When reading fails, those already
    // written stay, and the return skips Finish, so there is no summary line that would pass for a
    // complete check.
    const TStatus read = CheckDatabase(report, Undone);
    if (!read.Ok()) {
        WriteFailureLine(read);
        return ExitCheckTrouble;
    }
    report.Finish();
    // Uses the count that Found keeps, as no list of findings is left to ask.
    return report.Findings() == 0 ? ExitCheckClean : ExitCheckFound;
}
