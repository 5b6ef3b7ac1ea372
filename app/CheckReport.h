#pragma once
// The consistency report of zarncheck: one line per finding, in the order of the findings
// (by file, then by record), each starting with the name of its file and followed, where a
// command mends the finding (app/FindingMend.h), by a line with that command that starts
// with two blanks; then a summary line. The lines are described word for word in
// zarncheck.1.
//
// For programs (--format=tsv, --format=json; cli/RecordOutput.h) the same findings in the
// same order are records, one per finding, under "findings":
//
//   file kind id user_id group_id name path ids shares number access mode text mend
//
// "file" is the file's name ("." for the directory), "kind" the finding's kind in lower case
// with underscores ("deleted_in_use", after TFindingKind), "text" the line after "<file>: "
// and "mend" the command of the mend line, or null. Of the other columns a finding fills
// those its kind has (db/Consistency.h), the rest are null: "id" the record (null for a
// finding about a whole file), "user_id" and "group_id" a membership's pair or a share's
// owner and group, "name" and "path" as stored, "ids" and "shares" lists of ids, "number" a
// count or length byte, "access" five letters, "mode" the permission bits as chmod(1) takes
// them ("0644"). JSON also gives the counts of the summary line: checked_users,
// checked_groups, checked_memberships, checked_shares. A mend that names a user by a name
// with letters beyond ASCII reads "zarnacct --charset=utf-8 -au ...", so that the UTF-8 of
// the output gives the stored name back.

#include "cli/RecordOutput.h"
#include "db/Consistency.h"

#include <cstdint>
#include <optional>
#include <string>

// The text of a finding after "<file>: ": "record 4 (user 9, group 0): user 9 has no record".
std::string FindingText(const TFinding& finding);

// The line of one finding, without its line end: "zarnd.mem: record 4 (user 9, group 0):
// user 9 has no record".
std::string FindingLine(const TFinding& finding);

// "  mend: zarnacct -dm 0 9" after that line, or "" when no command mends the finding.
std::string MendLine(const TFinding& finding);

// "checked 2 users, 1 group, 3 memberships, 2 shares: 4 findings" (or ": no findings").
std::string SummaryLine(const TCheckCounts& counts, std::int64_t findings);
std::string SummaryLine(const TCheckResult& result);

// The report, written as the findings come (a sink for CheckDatabase, db/Consistency.h): in
// Format (ofText: every finding line with its mend line, if any; ofTsv, ofJson: a record per
// finding), and at Finish the summary line or the end of the records. Output goes to the
// console output as it is made; no finding is kept.
class TCheckReport final : public TFindingSink {
public:
    explicit TCheckReport(TOutputFormat format);
    TCheckReport(const TCheckReport&) = delete;
    TCheckReport& operator=(const TCheckReport&) = delete;

    void Checked(const TCheckCounts& counts) override;
    void Found(TFinding&& finding) override;
    // After CheckDatabase has handed over every finding.
    void Finish();
    std::int64_t Findings() const { return Count; }

private:
    TOutputFormat Format;
    std::optional<TRecordOutput> Records; // for the records
    TCheckCounts Counts;
    std::int64_t Count = 0;
    std::string Line; // of the text: one finding's lines, keeping its room from one to the next
};
