#pragma once
// TAccountManager: one run of the tool. Run parses the command line and carries out
// exactly one command on the database files in the current directory, or shows the usage
// text when the options name no command:
//
//   -lu [name]  -lg  -ls         list users (or show one user), groups, shares
//   -au name pw  -ag name        add a user or group, or replace the one of that name
//   -as local ftp access uid gid append a share
//   -am gid uid                  add a membership
//   -du id  -dg id  -ds id       mark a user, group or share deleted
//   -dm gid uid                  remove a membership
//
// The option letter may be introduced by "-" or "/" and is matched in either case; the
// kind letter must be exactly the lower-case letter. L goes before A and A before D when
// several are given with valid kinds. Every argument read as an option that names no
// command gets a line on standard error saying to give it after "--".
//
// A command reads each file it needs once, and changes a file under one hold of it; no
// file is held while output is written. An id that names no record, a missing group for
// -am and -dm, and a missing file to read are met silently. A file that cannot be read or
// changed is reported on standard error, naming the file and the reason, and the exit
// code becomes 1; the command then prints no listing and no success message. The delete
// commands refuse an id that is missing or not a number with exit code 2.

#include "cli/ExitCodes.h"
#include "cli/Params.h"
#include "db/Records.h"
#include "platform/Status.h"
#include "text/ShortStr.h"

#include <cstdint>
#include <memory>
#include <span>

class TAccountManager {
public:
    std::unique_ptr<TParams> Params; // the parsed command line; set by Run
    TUserBuf UserBuf;                // the user record a command reads or writes
    TGroupBuf GroupBuf;              // the group record a command reads or writes
    TShareBuf ShareBuf;
    int ExitCode = 0;

    TAccountManager();
    ~TAccountManager();
    TAccountManager(const TAccountManager&) = delete;
    TAccountManager& operator=(const TAccountManager&) = delete;

    // Parses the process's arguments (or the given ones, argument 0 not included) and runs
    // one command. More than nine positional parameters end the process inside the parser
    // with exit code 99.
    void Run();
    void Run(std::span<const char* const> args);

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

private:
    // Positional parameter n (1-based), empty when fewer were given.
    const ShortStr<64>& Param(int n) const { return Params->MainParam[n]; }
    std::int32_t NumberParam(int n) const;
    // Parameter n as an id; false, after saying so and setting the exit code, when it is
    // missing or not a number.
    bool IdParam(int n, std::int32_t& id);
    // Reports a failed read or change and sets the exit code; false when it failed.
    bool Succeeded(const TStatus& status);
    void Dispatch();
    void ShowUser(const ShortStr<255>& name);
    void ListAllUsers();
};
