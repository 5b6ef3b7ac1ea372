#pragma once
// The command that mends a finding of the consistency report, where one does. The report
// writes it on a line of its own after the finding's line ("  mend: zarnacct -dm 2 6"), so
// that the lines starting with a file name stay one per finding.
//
// What mends what (G, U: the pair's group and user; NAME, FILE: as stored, quoted for a
// POSIX shell where they need it). FILE is the file's name as opened; when the database is
// not the current directory's (--dir, ZARN_DIR), every zarnacct mend carries --dir=DIR, so
// that it changes the files the finding is about:
//   a membership whose user or group has no record, or a deleted one
//       zarnacct -dm G U                  (removes every record of the pair)
//   a pair that stands more than once, of a live user and a live group
//       zarnacct -dm G U && zarnacct -am G U
//     (-dm removes every copy, -am writes the pair once; between the two the user is no
//     member, for a moment.) Of a user or group that is not live: zarnacct -dm G U.
//   a password that is empty, longer than its field or holds control characters, of a live
//   user that its name reaches (the first record of the name) and whose name can be typed
//   (no control characters, no length byte beyond the field)
//       zarnacct --set-password NAME <password>
//     "<password>" stands for the new password; as it stands the shell refuses the line, so
//     that a script running the mend lines sets no password anyone knows. The user keeps its
//     statistics, ratio and groups.
//   an empty password that the name does not reach, and a live user's empty name
//       zarnacct -du U                    (a deleted user is no login)
//   a user file that the group or others may read
//       chmod go-r FILE
//   a file that others may write
//       chmod o-w FILE
//   a partial record at the end of a file of SIZE-byte records
//       flock FILE truncate -s /SIZE FILE
//     (cuts the file down to whole records under the lock that the programs and the server
//     take; a record appended since the check overwrote the bytes and stays.)
// No command mends the others: a name that stands twice, is too long or holds control
// characters (no command renames a record, and a deleted record keeps its name); an empty
// group name (deleting the group takes nothing away: the path evaluation ignores the flag);
// a deleted record in use (its memberships have mends of their own, its shares none); what a
// share holds, its owner, group, paths or access for everybody (no command changes a share,
// and deleting it takes its access from everybody); an undone change (mended already); and a
// directory without the files.

#include "db/Consistency.h"

#include <string>

// The command, or "" when none mends the finding.
std::string MendCommand(const TFinding& finding);
// The command appended to Out; false, with Out as it was, when none mends the finding.
bool AppendMendCommand(std::string& out, const TFinding& finding);
