#pragma once
// The fields of a record as the reports of changes word them, in the order they are shown:
// zarnacct --dry-run (app/DryRunReport.h) and zarncheck --diff (app/DatabaseDiff.h) both
// say a record's change as "name old -> new" pieces and a new record as "name value"
// pieces, from here. Texts (names, paths) go through Quote, which each program chooses:
// zarnacct shows the stored bytes, zarncheck shows control characters as \xNN. A password
// is never shown: "*", or "(none)" when it is empty.
//
//   user:  name, password, uploads ("3/120KB"), downloads, ratio ("0:3"), deleted
//   group: name, deleted
//   share: local, ftp, access (the fifteen letters), owner, group (ids), deleted

#include "db/Records.h"
#include "db/RightsSnapshot.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

using TQuote = std::string (*)(std::string_view);
using TFields = std::vector<std::pair<std::string, std::string>>;

TFields FieldsOf(const TUserRec& u, TQuote quote);
TFields FieldsOf(const TGroupRec& g, TQuote quote);
TFields FieldsOf(const TSnapshotShare& s, TQuote quote);

struct TFieldChange {
    std::string Name, Old, New;
};

// The fields whose texts differ, in order; the field named Also counts as changed even when
// its texts are the same (a password, whose "*" hides the change).
std::vector<TFieldChange> ChangedFields(const TFields& old, const TFields& now,
                                        std::string_view also = {});

// "name "bob" -> "carol", deleted yes -> no"; empty for no changes.
std::string ChangesText(const std::vector<TFieldChange>& changes);
// "name "dave", password *": every field of a new record, "deleted" only when it is yes.
std::string AddedText(const TFields& now);
