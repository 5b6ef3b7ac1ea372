#pragma once
// The membership file: a plain list of (user id, group id) pairs. A user belongs to a
// group when at least one record holds the pair. No id is checked against the user or
// group file. Each call opens and closes the file itself; changes are made under one hold
// of the file and are whole or absent (see db/FileChange.h).

#include "db/Records.h"
#include "platform/Status.h"

#include <cstdint>
#include <vector>

// Appends the pair (a pair may stand more than once); creates the file when missing.
TStatus AppendMember(std::int32_t groupId, std::int32_t userId);

// Removes every record of the pair, keeping the order of the rest, and cuts any partial
// record at the end. Missing is set, and nothing is created, when there is no membership
// file. The kept records move forward in file order, so a program killed part-way leaves
// at worst some pairs twice, never one lost or made up. A file that reaches past the
// largest position cannot be compacted (EFBIG).
TStatus RemovePair(std::int32_t groupId, std::int32_t userId, bool& missing);

// The ids of the groups that UserId belongs to, each once, in ascending order, counting only
// groups below GroupCount (those that have a record).
TStatus ReadGroupsOf(std::int32_t userId, std::int32_t groupCount,
                     std::vector<std::int32_t>& groups);

// Which of the groups Wanted (ascending, each once) the user belongs to: Found[k] for
// Wanted[k]. The file is read only until every one of them is found.
TStatus FindGroupsOf(std::int32_t userId, const std::vector<std::int32_t>& wanted,
                     std::vector<bool>& found);

// The per-record forms: only Group.Id is used. Why, when given, receives the outcome, so
// that a false tells an error (with the file) from plain absence (Ok).
// False on any failure.
bool AddMember(const TGroupBuf& group, std::int32_t userId, TStatus* why = nullptr);
// True when the file was rewritten (also when the pair was absent); false when there is no
// membership file (none is created) or an error occurred.
bool RemoveMember(const TGroupBuf& group, std::int32_t userId, TStatus* why = nullptr);
// True when at least one record holds the pair; false when none does, or when the file
// could not be read (Why then holds the error). Creates nothing.
bool IsMember(const TGroupBuf& group, std::int32_t userId, TStatus* why = nullptr);
