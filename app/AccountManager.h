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
// several are given with valid kinds. An id that names no record, a missing group for -am
// and -dm, and a missing file to read are met silently. A write that fails is reported on
// standard error, naming the file and the reason, and sets ExitCode to 1; the command then
// prints no success message.

#include "db/Records.h"
#include "support/Params.h"
#include "support/ShortStr.h"

#include <cstdint>
#include <memory>

constexpr int ExitWriteFailed = 1;

class TAccountManager {
public:
    std::unique_ptr<TParams> Params; // the parsed command line; set by Run
    TUserBuf UserBuf;                // the user record a command reads, edits or writes
    TUserBuf UserScanBuf;            // AddUser walks the user file in it
    TGroupBuf GroupBuf;              // also the group argument of the membership operations
    TGroupBuf GroupScanBuf;          // AddGroup walks the group file in it
    TShareBuf ShareBuf;
    int ExitCode = 0; // 0, or ExitWriteFailed after a write that failed

    TAccountManager();
    ~TAccountManager();
    TAccountManager(const TAccountManager&) = delete;
    TAccountManager& operator=(const TAccountManager&) = delete;

    // Parses the process's arguments and runs one command. More than nine positional
    // parameters end the process inside the parser with exit code 99.
    void Run();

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
    // Reports a failed write of the named file and sets the exit code.
    void WriteFailed(const ShortStr<255>& fileName);
    void ShowUser(const ShortStr<255>& name);
    void ListAllUsers();
};
