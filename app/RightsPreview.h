#pragma once
// What zarnacct --dry-run prints after the record changes (app/DryRunReport.h): the rights
// that the change grants and takes away, in the lines of zarncheck --diff
// (app/RightsChanges.h), worked out on a snapshot of the files with the dry run's changes
// applied (db/RightsSnapshot.h), and what stays:
//
//   deleted group upload [1] still gives rights: the server applies a deleted group's shares to its
//   members
//     alice [0] keeps rights through it on 1 share; zarnacct -dm 1 0 takes them away
//     share 1 "/srv/ftp/incoming" gives its members -w---; zarnacct -ds 1 takes it away
//
//   deleted user bob [1] leaves its ties to whoever takes id 1 next:
//     the membership in group staff [0]
//     share 1 "/srv/ftp/incoming", as its owner
//
//   carol [1] takes over id 1 and inherits:
//     (the same list)
//
// A group or user that the change deletes gets its section when it is still deleted after
// the whole change, and has something left (live members that keep rights, ties); a user
// that takes over a deleted id gets its section when it inherits anything. Lines end in
// CR LF, as every line of zarnacct; names and paths show control characters as \xNN.
//
// The files are read while the dry run still holds them, so the snapshot is the one its
// changes were worked out on. The text is collected in Text, to be printed after the
// record changes; a failure to read is the result, with Text empty.

#include "db/BatchStore.h"
#include "db/RightsSnapshot.h"
#include "platform/Status.h"

#include <string>
#include <vector>

TStatus RightsPreview(const std::vector<TBatchChange>& changes, std::string& text);

// The snapshots that the preview compares: the files as they are, and with Changes applied.
// Only the memberships that the comparison and the preview look at are read: those of the
// groups the change names (of its pairs, of the group records and shares it writes), of the
// users it writes, and of every group of a share that applies on a path that those touch.
// Compared with CompareRights, they give what the whole snapshots give; the membership file
// of millions of records is then scanned, not sorted. A failure to read is the result.
TStatus ReadPreviewSnapshots(const std::vector<TBatchChange>& changes, TRightsSnapshot& before,
                             TRightsSnapshot& after);
