#pragma once
// Why a user or a group holds the rights it holds on a local path: the server's own path
// evaluation (UserPathAccess, GroupPathAccess) with its trace, worded line by line. The
// lines are described word for word in zarncheck.1:
//
//   user alice [0] on "/srv/ftp/pub": r-xvn
//   share 0 "/srv/ftp/pub" gives r-xvn: owner ... counted (...), group ... (...), everybody ...
//   stopped after share 0 with r, w and x held: ...
//
// The user (or group) is the first record of exactly that name, deleted or not, as -lu
// finds users. A deleted one is explained all the same, with a note: the evaluation does not
// look at the deleted flag, so its rights pass to whoever takes over the id.
//
// For programs (--format=tsv, --format=json; cli/RecordOutput.h) the explanation is one
// record per share line, under "shares":
//
//   share local_path gives owner_id owner_access owner_counted group_id group_name
//   group_deleted group_access group_counted member everybody_access stopped unseen
//
// with the access texts as five letters. "group_name" and "group_deleted" are null when the
// share's group has no record; "member" (whether the user is a member of the share's group)
// is null for a group, and false for a group without a record; "stopped" is true on the
// share after which the walk stopped, and "unseen" then lists the applying shares it never
// looked at (empty on every other share). The first line's facts come first: in JSON as keys
// of the document, in TSV as the first columns of every line:
//
//   who id name deleted path rights
//
// ("who" is "user" or "group", "path" the path as it was compared).
//
// The result is the exit code: 0 when the rights were explained; 1, with a line on standard
// error and nothing on standard output, when no record has the name, the path climbs above
// its root or no live share covers it; 2 when a file could not be read.

#include "cli/RecordOutput.h"
#include "text/ShortStr.h"

#include <string_view>

int ExplainUserRights(const ShortStr<255>& name, std::string_view path,
                      TOutputFormat format = TOutputFormat::ofText);
int ExplainGroupRights(const ShortStr<255>& name, std::string_view path,
                       TOutputFormat format = TOutputFormat::ofText);
