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

// The kept records go out in blocks, front to back: a program killed between two blocks
// leaves whole records, each a copy of one that was there.
constexpr std::size_t WriteBlockRecords = 4096;

} // namespace

TStatus AppendMember(std::int32_t groupId, std::int32_t userId) {
    TMemberRec rec;
    rec.UserId = userId;
    rec.GroupId = groupId;
    std::int32_t id = AppendId;
    return PutRecord(rec, id);
}

TStatus RemovePair(std::int32_t groupId, std::int32_t userId, bool& missing) {
    TFileChange c(MemberFileName, RecSize);
    missing = false;
    if (!c.Open(false, TRecordKind<TMemberRec>::CreateMode)) {
        missing = c.Missing();
        return c.Status();
    }
    if (c.PastPositions()) { // the records past it could be neither moved nor kept
        c.Refuse(EFBIG);
        return c.Status();
    }
    // The records from the first one of the pair on: what the compaction rewrites.
    std::int32_t from = -1;
    std::vector<TMemberRec> tail;
    const bool read =
        c.Scan<TMemberRec>([&](const TMemberRec* recs, std::int32_t count, std::int32_t first) {
            std::int32_t i = 0;
            if (from < 0) {
                while (i < count && !Holds(recs[i], groupId, userId))
                    ++i;
                if (i == count) return false;
                from = first + i;
            }
            tail.insert(tail.end(), recs + i, recs + count);
            return false;
        });
    if (!read) return c.Status();
    const std::int64_t wholeEnd =
        static_cast<std::int64_t>(c.Records()) * static_cast<std::int64_t>(RecSize);
    if (from < 0 && wholeEnd == c.Bytes()) return c.Commit(); // nothing to remove or cut
    if (from < 0) from = c.Records();

    // Keep what will be overwritten: the tail as read, and any stray bytes after it.
    const std::int64_t start = static_cast<std::int64_t>(from) * static_cast<std::int64_t>(RecSize);
    std::vector<std::uint8_t> old(static_cast<std::size_t>(c.Bytes() - start));
    if (!tail.empty()) std::memcpy(old.data(), tail.data(), tail.size() * RecSize);
    const std::size_t stray = static_cast<std::size_t>(c.Bytes() - wholeEnd);
    if (stray > 0 && !c.ReadBytes(wholeEnd, old.data() + tail.size() * RecSize, stray))
        return c.Status();
    c.Keep(start, std::move(old));

    const auto keptEnd = std::remove_if(
        tail.begin(), tail.end(), [&](const TMemberRec& r) { return Holds(r, groupId, userId); });
    const auto kept = static_cast<std::size_t>(keptEnd - tail.begin());
    for (std::size_t i = 0; i < kept; i += WriteBlockRecords) {
        const std::size_t n = std::min(WriteBlockRecords, kept - i);
        if (!c.Write(start + static_cast<std::int64_t>(i * RecSize), tail.data() + i, n * RecSize))
            return c.Status();
    }
    if (!c.Cut(start + static_cast<std::int64_t>(kept * RecSize))) return c.Status();
    return c.Commit();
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
