#pragma once
// The membership file: a plain list of (user id, group id) pairs. A user belongs to a
// group when at least one record holds the pair. Only Group.Id is used; no id is checked
// against the user or group file. Each call opens and closes the file itself.

#include "db/Records.h"

#include <cstdint>

// Appends the pair (a pair may stand more than once); creates the file when missing.
bool AddMember(const TGroupBuf& group, std::int32_t userId);
// Removes every record of the pair, keeping the order of the rest, and cuts any partial
// record at the end. True when the file was rewritten (also when the pair was absent);
// false when there is no membership file (none is created) or an error occurred.
bool RemoveMember(const TGroupBuf& group, std::int32_t userId);
// True when at least one record holds the pair. Creates nothing.
bool IsMember(const TGroupBuf& group, std::int32_t userId);
