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
// The result is the exit code: 0 when the rights were explained; 1, with a line on standard
// error and nothing on standard output, when no record has the name, the path climbs above
// its root or no live share covers it; 2 when a file could not be read.

#include "text/ShortStr.h"

#include <string_view>

int ExplainUserRights(const ShortStr<255>& name, std::string_view path);
int ExplainGroupRights(const ShortStr<255>& name, std::string_view path);
