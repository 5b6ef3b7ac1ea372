#pragma once
// The listings of zarnacct as records for programs (--format=tsv, --format=json; the forms
// are cli/RecordOutput.h's). They hold the records that the text listings show, in the same
// order and with the same values, texts whole (the text form cuts a line at 255
// characters). zarnacct(1) describes every column:
//
//   -lu       users:  id name groups group_ids
//   -lu NAME  user:   id name deleted up_files up_kb down_files down_kb ratio ratio_mode
//                     ratio_value groups group_ids
//   -lg       groups: id name
//   -ls       shares: id local_path ftp_path owner_access group_access everybody_access
//                     owner_id owner_name group_id group_name
//
// A user's groups are its memberships in groups that have a record, deleted ones included,
// each once and in ascending id order: names in "groups" and ids in "group_ids", in the
// same order. The user of -lu NAME is the first record of the name: deleted, it has only its
// id, name and "deleted" true, the rest null; no record gives no record (JSON null, TSV the
// header alone). "ratio" is "disabled" (a ratio value of 0), "files" or "bytes" by the
// ratio mode, null for another mode (the text shows no ratio line). A share's owner or
// group that names no record has a null name.

#include "app/ListingData.h"
#include "cli/RecordOutput.h"

#include <vector>

// Each writes its whole document in Format (ofTsv or ofJson).
// The membership index of Data is let go as it is walked.
void WriteUserListing(TOutputFormat format, TUserListingData& data);
void WriteUserView(TOutputFormat format, const TUserViewData& data);
void WriteGroupListing(TOutputFormat format, const std::vector<TNameEntry>& groups);
void WriteShareListing(TOutputFormat format, const TShareListingData& data);
