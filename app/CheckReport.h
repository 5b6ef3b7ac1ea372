#pragma once
// The consistency report of zarncheck: one line per finding, in the order of the findings
// (by file, then by record), each starting with the name of its file and followed, where a
// command mends the finding (app/FindingMend.h), by a line with that command that starts
// with two blanks; then a summary line. The lines are described word for word in
// zarncheck.1.

#include "db/Consistency.h"

#include <string>

// The line of one finding, without its line end: "zarnd.mem: record 4 (user 9, group 0):
// user 9 has no record".
std::string FindingLine(const TFinding& finding);

// "  mend: zarnacct -dm 0 9" after that line, or "" when no command mends the finding.
std::string MendLine(const TFinding& finding);

// "checked 2 users, 1 group, 3 memberships, 2 shares: 4 findings" (or ": no findings").
std::string SummaryLine(const TCheckResult& result);

// Every finding line with its mend line, if any, then the summary line.
void WriteCheckReport(const TCheckResult& result);
