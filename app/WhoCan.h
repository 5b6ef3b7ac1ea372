#pragma once
// zarncheck --who-can=LETTERS PATH: every live user who holds all of LETTERS on a local path,
// with the shares whose access texts make up its rights; with --groups every group, the same
// way. The rights are the server's (UserPathAccess, GroupPathAccess), worked out for all
// principals at once (db/PathRights.h) from one reading of the four files
// (db/RightsSnapshot.h): the work at the path is the applying shares and the members of their
// groups, whatever the size of the user file.
//
// Text, one line per holder in id order, then (for users) one line per applying share, in id
// order, whose owner id has no live record; zarncheck.1 gives the lines word for word:
//
//   carol [1] rwx--: share 1 "/srv/ftp/incoming" as owner rwx--
//   alice [0] -w--- only through deleted groups: share 1 "/srv/ftp/incoming"
//     through group upload [1] (deleted) -w---
//   share 1 "/srv/ftp/incoming" is owned by deleted user 1 "bob": whoever takes
//     over id 1 gets its owner access rwx--
//   share 2 "/srv/ftp/old" is owned by user 7, which has no record: whoever gets
//     id 7 gets its owner access r----
//
// and for groups
//
//   upload [1] -w--- (deleted, its members still hold it): share 1
//     "/srv/ftp/incoming" as its group -w---
//
// (each entry is one line; it is broken here only to fit).
//
// Who is listed:
// - users whose record is live; a deleted user holds nothing (whoever takes over its id
//   holds what the id's ties give, which the last lines name for owners). A user's rights
//   through a deleted group count, as the server applies them; "only through deleted groups"
//   marks a user who would not hold all of LETTERS without the memberships in deleted groups.
// - groups that have a record; a deleted one is marked, since its members still hold what it
//   gives. Ids without a record are no users or groups and are never listed, nor is a share
//   owner with a negative id named.
// Each holder's shares are the parts the walk joined (the owner's or the group's access text
// of a share), in share order, leaving out those that grant nothing. Names and paths show
// control characters as \xNN; a share's path stands as stored.
//
// When nobody holds LETTERS a line on standard error says so ("no live user holds w on
// PATH", "no group holds ..."), and when no live share covers the path, "no live share covers
// PATH"; the exit code is 0 either way. A path that climbs above its root is refused
// ("path ... climbs above its root", exit code 2), and so is a file that cannot be read.
//
// For programs (--format=tsv|json, cli/RecordOutput.h) the same facts as records; the
// columns are in zarncheck.1. JSON: "letters" and "path", then "users" (or "groups"), one
// record per holder with its parts as a list of records under "shares", then (users)
// "vacant_owners", one record per such share. TSV: one line per part of a holder (kind
// "user"), then one line per such share (kind "vacant_owner"), under the same columns; for
// groups one line per part.

#include "cli/RecordOutput.h"
#include "db/ShareAccess.h"

#include <string>
#include <string_view>

// The rights that the letters of Text name, each of r, w, x, v and n, in any order (a letter
// twice counts once). False for an empty text or any other character, upper case included.
bool ParseRightsLetters(std::string_view text, TShareAccess& letters);

// The letters of Rights in the order r, w, x, v, n, without the "-" of the five-letter form:
// "rw".
std::string RightsLetters(TShareAccess rights);

// Lists the holders of Letters (not empty) on Path; Groups for the groups. The result is the
// exit code.
int ShowWhoCan(TShareAccess letters, std::string_view path, bool groups, TOutputFormat format);
