/*
 * Starts the two built programs as child processes and supplies what their runs are compared with.
 * A test writes its starting records with WriteRecords, runs Zarnacct or Zarncheck, and then
 * compares FileBytes with Images and the child's output with Banner and Lines. The file names are
 * relative, so they refer to the current directory of the test.
 */
#pragma once
// End-to-end runs of the built zarnacct in the test's scratch directory, with fixture
// records for the database files and the texts the tool writes.

#include "db/Records.h"
#include "helpers/ChildProcess.h"
#include "helpers/RecordFixtures.h"
#include "helpers/TestFiles.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace app_test {

using testing_support::Bytes;
using testing_support::TChildOptions;
using testing_support::TChildResult;

inline const std::string UserFile = "zarnd.usr";
inline const std::string GroupFile = "zarnd.grp";
inline const std::string ShareFile = "zarnd.sha";
inline const std::string MemberFile = "zarnd.mem";

// Lines as zarnacct writes them, each ended by CR LF (zarncheck ends them by LF alone).
inline std::string Lines(std::initializer_list<std::string_view> lines,
                         std::string_view end = "\r\n") {
    std::string out;
    for (std::string_view l : lines)
        out.append(l).append(end);
    return out;
}

// The space after \xE1 ends the escape; a hexadecimal digit in its place would be read as part of
// it.
inline const std::string Title =
    "zarnAcct - Account Manager for zarnd - Version 0.25\xE1 of 21:30 22th Jan 1997";
// Built from Title, so it must stay below it. Child runs print it before their own lines, and
// tests put it in front of the expected output.
inline const std::string Banner =
    Lines({"", Title, "", "Keeps the account files of zarnd in the current directory", ""});

inline const std::string Usage = Lines({
    "Usage:",
    "  zarnacct [parameters]",
    "    -l[u|g|s]                           List users/groups or shares (u, g or s)",
    "    -lu [username]                      List specific user with statistics",
    "    -au [username] [password]           Add a new user",
    "    -ag [groupname]                     Add a new group",
    "    -as [localpath] [ftppath] [access]  Add a share",
    "          [userid] [groupid]",
    "    -am [groupid] [userid]              Add a user to a group",
    "    -du [userid]                        Delete a user",
    "    -dg [groupid]                       Delete a group",
    "    -ds [shareid]                       Delete a share",
    "    -dm [groupid] [userid]              Remove a user from a group",
});

inline TChildResult Zarnacct(const std::vector<std::string>& args,
                             const TChildOptions& options = {}) {
    return testing_support::RunChild(ZARNACCT_BIN, args, options);
}

inline TChildResult Zarncheck(const std::vector<std::string>& args,
                              const TChildOptions& options = {}) {
    return testing_support::RunChild(ZARNCHECK_BIN, args, options);
}

using record_fixtures::Deleted;
using record_fixtures::Group;
using record_fixtures::Member;
using record_fixtures::Share;
using record_fixtures::User;
using record_fixtures::WriteRecords;

// Gives the bytes a database file should hold for these records, in their order, to be compared
// with FileBytes.
template <class TRec> Bytes Images(const std::vector<TRec>& recs) {
    return testing_support::ImagesOf(recs);
}
inline Bytes FileBytes(const std::string& file) {
    return testing_support::ReadFileBytes(file);
}

} // namespace app_test
