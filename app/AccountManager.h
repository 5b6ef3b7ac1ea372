#pragma once
// TAccountManager: one run of the tool. Run parses the command line and carries out
// exactly one command on the database files in the current directory (or in the one that
// --dir names), or shows the usage text when the options name no command:
//
//   -lu [name]  -lg  -ls         list users (or show one user), groups, shares
//   -au name pw  -ag name        add a user or group, or replace the one of that name
//   -as local ftp access uid gid append a share
//   -am gid uid                  add a membership
//   -du id  -dg id  -ds id       mark a user, group or share deleted
//   -dm gid uid                  remove a membership
//   --set-password name [pw]     a new password, the rest of the record kept
//   --backup=dir                 a copy of the database at one moment
//
// The option letter may be introduced by "-" or "/" and is matched in either case; the
// kind letter must be exactly the lower-case letter. Every argument read as an option that
// names no command gets a line on standard error saying to give it after "--". Long
// options (app/CommonOptions.h, app/LongCommands.h) come out first; one the tool does not
// know is refused. --format=tsv or --format=json gives a listing as records
// (app/FormattedListings.h), with no banner; any other command is then refused.
// --charset=utf-8 converts every argument after the long options to code page 865 first,
// and refuses one that does not convert.
//
// Before anything is read, the command line is checked: a command given fewer or more
// parameters than it takes, a second command, an empty name, an access text with a
// character out of place, a path longer than its field: each is refused with a line on
// standard error and exit code 2, and nothing changes. Wherever a user or group id is
// taken (-am, -dm, -as owner and group, -du, -dg) a word that is no number in the id syntax
// names the first record of that name, deleted or not; a word that names no record is
// refused (2). -am and -as refuse an id with no record or a deleted one (2). A listing of a
// user that is not there, a delete of what is missing or already deleted, and -dm of a pair
// that does not stand end with exit code 3 and a line saying so. A name, password or
// access text cut to its field is stored cut, as always, and the cut is said.
//
// A command reads each file it needs once, and changes a file under one hold of it; no
// file is held while output is written. A file that cannot be read or changed is reported
// on standard error, naming the file and the reason, and the exit code becomes 1; the
// command then prints no listing and no success message.

#include "app/LongCommands.h"
#include "cli/ExitCodes.h"
#include "cli/Params.h"
#include "cli/RecordOutput.h"
#include "db/AccountStore.h"
#include "db/RecordTies.h"
#include "db/Records.h"
#include "platform/Status.h"
#include "text/ShortStr.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class TAccountManager {
public:
    std::unique_ptr<TParams> Params; // the parsed command line; set by Begin
    TUserBuf UserBuf;                // the user record a command reads or writes
    TGroupBuf GroupBuf;              // the group record a command reads or writes
    TShareBuf ShareBuf;
    TLongCommands Long; // the long options that name or feed a command; set by Begin
    int ExitCode = 0;
    // Where the change commands look up and change records: the files themselves, or a
    // batch that holds them (set before Carry).
    TAccountStore* Store = &Files;
    TOutputFormat Format = TOutputFormat::ofText; // of the listings (--format); set by Begin

    TAccountManager();
    ~TAccountManager();
    TAccountManager(const TAccountManager&) = delete;
    TAccountManager& operator=(const TAccountManager&) = delete;

    // Begin then Carry, for the process's arguments or the given ones (argument 0 not
    // included). More than nine positional parameters end the process inside the parser
    // with exit code 99.
    void Run();
    void Run(std::span<const char* const> args);
    // Reads the long options and answers --help, -h and --version: false when that, or a
    // refused option, ended the run (the banner is not written then).
    bool Begin(std::span<const char* const> args);
    // Undoes any interrupted change, then checks and carries out the one command.
    void Carry();

    void ListUsers(); // the user listing, or the user view when parameter 1 holds a name
    void ListGroups();
    void ListShares();
    void AddUser();
    void AddGroup();
    void AddShare();
    void AddMembership();
    void DeleteUser();
    void DeleteGroup();
    void DeleteShare();
    void DeleteMembership();
    void SetPassword(); // --set-password NAME [PASSWORD]
    void Backup();      // --backup=DIR

private:
    TFileStore Files;
    // Positional parameter n (1-based), its first 64 characters; empty when fewer were given.
    const ShortStr<64>& Param(int n) const { return Params->MainParam[n]; }
    // Positional parameter n whole.
    const std::string& Arg(int n) const;
    // Parameter n as an id; false, after saying so and setting the exit code, when it is
    // not a number.
    bool IdParam(int n, std::int32_t& id);
    // Parameter n as a user or group id: a number in the id syntax, or the name of the first
    // record of that name. False after saying so (exit code 2) when no record has the name.
    bool UserIdParam(int n, std::int32_t& id);
    bool GroupIdParam(int n, std::int32_t& id);
    // True when Id names a live user or group; else says so with exit code 2 (a read error:
    // exit code 1).
    bool LiveUser(std::int32_t id);
    bool LiveGroup(std::int32_t id);
    template <class TBuf> bool NamedIdParam(int n, TBuf& buf, std::int32_t& id);
    template <class TBuf> bool LiveRecord(TBuf& buf, std::int32_t id);
    // Reports a failed read or change and sets the exit code; false when it failed.
    bool Succeeded(const TStatus& status);
    // A line on standard error and the exit code 2 (Refuse) or 3 (NothingThere).
    void Refuse(std::string_view line);
    void NothingThere(std::string_view line);
    // Says a cut (app/FieldFit.h) when Note is not empty.
    static void SayCut(const std::string& note);
    // Says what a record written over a deleted one takes over through its id.
    static void SayTakeOver(bool user, std::string_view name, std::int32_t id,
                            const TRecordTies& ties);
    // Carries out --set-password or --backup, or refuses a long option beside a command it
    // does not go with: true when that ended the run. Named: the one-letter commands given.
    bool RunLongCommand(const std::vector<std::string_view>& named);
    // -au NAME with --password-stdin: reads the password into parameter 2; false after a
    // refusal or failure.
    bool TakeStdinPassword();
    bool CheckCommandLine(int command);
    // Marks record Id of File deleted, saying what is not there (What names the kind).
    void DeleteRecord(TMarkedFile file, const char* what, std::int32_t id);
    // Runs the one command of Params; a batch line is not mended first (the batch was) and
    // may not be a listing.
    void Dispatch(bool batchLine);
    // The command that Params names (by the order of precedence), or -1.
    int CommandIndex() const;
    // The lines for arguments of Params read as options that name no command, or ignored.
    void SayOptionHints() const;
    // An argument such as "-lu" or "/Dm" that names a command by its letter and kind.
    static bool NamesCommand(std::string_view arg);

    // --batch, --dry-run, --ignore-missing (app/BatchRun.cpp).
    struct TBatchOptions {
        std::string File; // "-" for standard input; empty: no batch
        bool DryRun = false;
        bool IgnoreMissing = false;
        int PasswordFd = -1; // --password-fd: where a batch's "-" passwords come from
        bool Utf8 = false;   // --charset=utf-8: the lines are converted like arguments
    } Batch;
    struct TBatchLine {
        int Number; // its line in the file, from 1; 0 for the command line's one command
        // Its words, in one list that the batch's lines share (a batch has thousands).
        std::span<std::string> Words;
    };
    void RunBatchFile();
    bool TakeStreamPasswords(std::vector<TBatchLine>& lines);
    void RunBatchLines(const std::vector<TBatchLine>& lines);
    // Runs one line against the batch's store; the exit code says how it ended.
    void RunBatchLine(const TBatchLine& line);
    void RefuseFormat(); // --format given with a command that is no listing, or none
    void ShowUser(const ShortStr<255>& name);
    void ListAllUsers();
};
