#pragma once
// What --dry-run prints: each change a batch would write, in the order of its lines, one
// line each, on standard output. A record shows the fields that change, old and new
// ("zarnd.usr record 1: name "bob" -> "carol", password * -> *, deleted yes -> no"), a new
// record its fields ("zarnd.usr record 5 added: name "dave", password *"), a membership the
// pair ("zarnd.mem: group 0, user 1 removed (2 records)"). Passwords are always "*".

#include "db/BatchStore.h"

#include <vector>

void WriteDryRunReport(const std::vector<TBatchChange>& changes);
