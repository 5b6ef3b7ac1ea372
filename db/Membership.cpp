#include "db/Membership.h"

#include "db/FileChange.h"
#include "db/FileNames.h"
#include "db/RecordKinds.h"
#include "db/RecordScan.h"
#include "db/RecordWrite.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

bool Holds(const TMemberRec& rec, std::int32_t groupId, std::int32_t userId) {
    return rec.UserId == userId && rec.GroupId == groupId;
}

constexpr std::size_t RecSize = sizeof(TMemberRec);

} // namespace

TStatus AppendMember(std::int32_t groupId, std::int32_t userId) {
    TMemberRec rec;
    rec.UserId = userId;
    rec.GroupId = groupId;
    std::int32_t id = AppendId;
    return PutRecord(rec, id);
}

TStatus AppendNewPair(std::int32_t groupId, std::int32_t userId, bool& added) {
    added = false;
    TFileChange c(MemberFileName, RecSize);
    if (!c.Open(true, TRecordKind<TMemberRec>::CreateMode)) return c.Status();
    // A pair that would end past the largest position is refused before the search, which
    // could change nothing about that.
    const std::int64_t at =
        static_cast<std::int64_t>(c.Records()) * static_cast<std::int64_t>(RecSize);
    if (c.PastPositions() || at + static_cast<std::int64_t>(RecSize) > MaxBytePos) {
        c.Refuse(EFBIG);
        return c.Status();
    }
    bool stands = false;
    const bool read =
        c.Scan<TMemberRec>([&](const TMemberRec* recs, std::int32_t count, std::int32_t) {
            stands = std::any_of(recs, recs + count,
                                 [&](const TMemberRec& r) { return Holds(r, groupId, userId); });
            return stands;
        });
    if (!read) return c.Status();
    if (stands) return c.Commit();
    TMemberRec rec;
    rec.UserId = userId;
    rec.GroupId = groupId;
    if (!c.WriteOnly(at, &rec, RecSize)) return c.Status();
    added = true;
    return c.Commit();
}

namespace {

// Removes the pair; where it stands nowhere, a partial record at the end is cut all the same
// when CutAnyway says so.
TStatus Remove(std::int32_t groupId, std::int32_t userId, bool cutAnyway, bool& missing,
               bool& found) {
    TFileChange c(MemberFileName, RecSize);
    missing = false;
    found = false;
    if (!c.Open(false, TRecordKind<TMemberRec>::CreateMode)) {
        missing = c.Missing();
        return c.Status();
    }
    if (c.PastPositions()) { // the records past it could be neither moved nor kept
        c.Refuse(EFBIG);
        return c.Status();
    }
    // The first record of the pair: where the compaction starts.
    std::int32_t from = -1;
    const bool read =
        c.Scan<TMemberRec>([&](const TMemberRec* recs, std::int32_t count, std::int32_t first) {
            const TMemberRec* hit = std::find_if(
                recs, recs + count, [&](const TMemberRec& r) { return Holds(r, groupId, userId); });
            if (hit == recs + count) return false;
            from = first + static_cast<std::int32_t>(hit - recs);
            return true;
        });
    if (!read) return c.Status();
    found = from >= 0;
    const std::int64_t wholeEnd =
        static_cast<std::int64_t>(c.Records()) * static_cast<std::int64_t>(RecSize);
    if (!found && (!cutAnyway || wholeEnd == c.Bytes())) return c.Commit(); // nothing to do
    if (!found) from = c.Records();

    // Everything from the pair on is rewritten or cut: the journal keeps it all, stray bytes
    // after the last whole record included. Then the kept records move forward in file
    // order; each block is read before anything is written over it, since the writing
    // position never passes the reading one.
    const std::int64_t start = static_cast<std::int64_t>(from) * static_cast<std::int64_t>(RecSize);
    if (!c.Protect(start, c.Bytes() - start)) return c.Status();
    std::int64_t written = start;
    if (!CompactPairs(
            c, from, [&](const TMemberRec& r) { return Holds(r, groupId, userId); }, written))
        return c.Status();
    if (!c.Cut(written)) return c.Status();
    return c.Commit();
}

} // namespace

TStatus RemovePair(std::int32_t groupId, std::int32_t userId, bool& missing) {
    bool found = false;
    return Remove(groupId, userId, true, missing, found);
}

TStatus RemovePair(std::int32_t groupId, std::int32_t userId, bool& missing, bool& found) {
    return Remove(groupId, userId, false, missing, found);
}

TStatus ReadGroupsOf(std::int32_t userId, std::int32_t groupCount,
                     std::vector<std::int32_t>& groups) {
    groups.clear();
    const TStatus status = ScanRecords<TMemberRec>(
        MemberFileName, [&](const TMemberRec* recs, std::int32_t count, std::int32_t) {
            for (std::int32_t i = 0; i < count; ++i) {
                const std::int32_t g = recs[i].GroupId;
                if (recs[i].UserId == userId && g >= 0 && g < groupCount) groups.push_back(g);
            }
            return false;
        });
    std::sort(groups.begin(), groups.end());
    groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
    return status;
}

TStatus FindGroupsOf(std::int32_t userId, const std::vector<std::int32_t>& wanted,
                     std::vector<bool>& found) {
    found.assign(wanted.size(), false);
    std::size_t left = wanted.size();
    if (left == 0) return {};
    return ScanRecordsByReads<TMemberRec>(
        MemberFileName, [&](const TMemberRec* recs, std::int32_t count, std::int32_t) {
            for (std::int32_t i = 0; i < count; ++i) {
                if (recs[i].UserId != userId) continue;
                const std::int32_t group = recs[i].GroupId;
                const auto at = std::lower_bound(wanted.begin(), wanted.end(), group);
                if (at == wanted.end() || *at != group) continue;
                const auto k = static_cast<std::size_t>(at - wanted.begin());
                if (found[k]) continue;
                found[k] = true;
                if (--left == 0) return true; // the rest of the file cannot change the answer
            }
            return false;
        });
}

namespace {

bool Answer(TStatus status, bool done, TStatus* why) {
    if (why != nullptr) *why = std::move(status);
    return done;
}

} // namespace

bool AddMember(const TGroupBuf& group, std::int32_t userId, TStatus* why) {
    TStatus status = AppendMember(group.Id, userId);
    const bool ok = status.Ok();
    return Answer(std::move(status), ok, why);
}

bool RemoveMember(const TGroupBuf& group, std::int32_t userId, TStatus* why) {
    bool missing = false;
    TStatus status = RemovePair(group.Id, userId, missing);
    const bool ok = status.Ok() && !missing;
    return Answer(std::move(status), ok, why);
}

bool IsMember(const TGroupBuf& group, std::int32_t userId, TStatus* why) {
    bool found = false;
    TStatus status = ScanRecords<TMemberRec>(
        MemberFileName, [&](const TMemberRec* recs, std::int32_t count, std::int32_t) {
            found = std::any_of(recs, recs + count,
                                [&](const TMemberRec& r) { return Holds(r, group.Id, userId); });
            return found;
        });
    // A file that could not be read answers "not a member", as no proof of one was found.
    const bool ok = status.Ok() && found;
    return Answer(std::move(status), ok, why);
}
