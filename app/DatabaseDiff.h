#pragma once
// zarncheck --diff=DIR: what differs between the database in DIR (a backup, a copy from
// before a migration) and the one the program works on (the current directory, or --dir).
// Records are matched by id, the key every other record uses.
//
// First the records, one line each, DIR's side the "before":
//
//   user 3 "dave" added                      (also "added (deleted)": a deleted record)
//   user 1 "bob" deleted
//   user 1 "bob" restored                    (its deleted record is live again)
//   user 1 "carol" reuses the id of the deleted "bob"
//   user 1 renamed "bob" -> "robert"
//   user 0 "alice" password changed          (never the password)
//   user 0 "alice" statistics reset          (every transfer count was above 0 and is 0)
//   user 0 "alice" ratio 0:3 -> 0:0
//   user 5 "eve" gone: the file ends before it
//   group ... (the same, without password, statistics and ratio)
//   membership of bob [1] in group staff [0] added   (or removed; distinct pairs)
//   share 2 added: local "/srv/x", ftp "/x", access rwx--r----r----, owner 0, group 1
//   share 1: access rwx---w-------- -> rwx---wx-------, deleted no -> yes
//
// then the rights that differ (app/RightsChanges.h), one line each. Names and paths show
// control characters as \xNN. With --format=tsv or json both come as one list of records
// ("differences"), whose columns zarncheck(1) describes.
//
// The result is the exit code: 0 when nothing differs, 1 when something does, 2 when DIR
// is missing, no directory or too long a name, or a file of either side cannot be read
// (a line on standard error says which; nothing goes to standard output).

#include "cli/RecordOutput.h"

#include <string_view>

int DiffDatabases(std::string_view dir, TOutputFormat format);
