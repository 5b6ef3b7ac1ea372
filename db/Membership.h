#pragma once
// The membership file: a plain list of (user id, group id) pairs. A user belongs to a
// group when at least one record holds the pair. No id is checked against the user or
// group file. Each call opens and closes the file itself; changes are made under one hold
// of the file and are whole or absent (see db/FileChange.h).

#include "db/FileChange.h"
#include "db/Records.h"
#include "platform/Status.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <vector>

// Appends the pair (a pair may stand more than once); creates the file when missing.
TStatus AppendMember(std::int32_t groupId, std::int32_t userId);

// Appends the pair unless it already stands (Added then false, nothing written): the search
// and the append are one hold of the file, so that two racing programs cannot both add it.
// Creates the file when missing.
TStatus AppendNewPair(std::int32_t groupId, std::int32_t userId, bool& added);

// Removes every record of the pair, keeping the order of the rest, and cuts any partial
// record at the end (also when the pair stands nowhere). Missing is set, and
// nothing is created, when there is no membership file. The kept records move forward in file
// order, so a program killed part-way leaves at worst some pairs twice, never one lost or made up.
// A file that reaches past the largest position cannot be compacted (EFBIG).
TStatus RemovePair(std::int32_t groupId, std::int32_t userId, bool& missing);
// The same, saying whether the pair stood (Found): the form for a caller that tells "nothing
// there" from a removal. Where the pair stands nowhere, nothing is written or cut.
TStatus RemovePair(std::int32_t groupId, std::int32_t userId, bool& missing, bool& found);

// The compaction of a change of the membership file C (held alone): the records from From
// on move forward over those that Removed picks, keeping their order, streamed through one
// block (each block is read before anything is written over it, since the writing position
// never passes the reading one). The journal must keep everything from From on (Protect)
// first. Written becomes the end of the kept records. False when C failed (C.Status()).
template <class TRemoved>
bool CompactPairs(TFileChange& c, std::int32_t from, TRemoved removed, std::int64_t& written) {
    // One block of this many records, however large the file: the journal holds the old
    // bytes, so nothing of the tail needs to be kept in memory.
    constexpr std::int32_t StreamRecords = 4096;
    constexpr std::size_t RecSize = sizeof(TMemberRec);
    TAlignedBlock block(static_cast<std::size_t>(StreamRecords) * RecSize);
    if (!block.Ok()) return c.Refuse(ENOMEM);
    TMemberRec* recs = block.As<TMemberRec>();
    written = static_cast<std::int64_t>(from) * static_cast<std::int64_t>(RecSize);
    for (std::int32_t at = from; at < c.Records();) {
        const std::int32_t n = std::min(StreamRecords, c.Records() - at);
        const std::size_t bytes = static_cast<std::size_t>(n) * RecSize;
        if (!c.ReadBytes(static_cast<std::int64_t>(at) * static_cast<std::int64_t>(RecSize), recs,
                         bytes))
            return false;
        const auto keptEnd = std::remove_if(recs, recs + n, removed);
        const auto kept = static_cast<std::size_t>(keptEnd - recs) * RecSize;
        if (kept > 0 && !c.Write(written, recs, kept)) return false;
        written += static_cast<std::int64_t>(kept);
        at += n;
    }
    return true;
}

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
