#include "db/RecordWrite.h"

#include "db/FileChange.h"
#include "db/RecordKinds.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>

namespace {

std::int64_t OffsetOf(std::int32_t id, std::size_t recSize) {
    return static_cast<std::int64_t>(id) * static_cast<std::int64_t>(recSize);
}

// Writes Rec over record Id, or appends it when Id is the number of records. The end of a
// file that reaches past the largest position is out of reach: no append there.
template <class TRec> bool Place(TFileChange& c, const TRec& rec, std::int32_t id) {
    if (id >= c.Records() && c.PastPositions()) return c.Refuse(EFBIG);
    return c.WriteOnly(OffsetOf(id, sizeof rec), &rec, sizeof rec);
}

} // namespace

template <class TRec> TStatus PutRecord(const TRec& rec, std::int32_t& id) {
    using TKind = TRecordKind<TRec>;
    TFileChange c(TKind::FileName(), sizeof(TRec));
    if (id < 0) return TStatus::WriteFailed(TKind::FileName().View(), EINVAL);
    if (!c.Open(true, TKind::CreateMode)) return c.Status();
    id = std::min(id, c.Records());
    if (!Place(c, rec, id)) return c.Status();
    return c.Commit();
}

template <class TRec>
TStatus PutByName(const TRec& rec, std::int32_t& id, TPlacement& how,
                  const TBeforeReuse& beforeReuse) {
    using TKind = TRecordKind<TRec>;
    TFileChange c(TKind::FileName(), sizeof(TRec));
    if (!c.Open(true, TKind::CreateMode)) return c.Status();
    std::int32_t named = -1, free = -1;
    const bool read = c.Scan<TRec>([&](const TRec* recs, std::int32_t count, std::int32_t first) {
        for (std::int32_t i = 0; i < count; ++i) {
            if (TKind::Name(recs[i]) == TKind::Name(rec)) {
                named = first + i;
                return true; // a record of the name wins over any deleted one
            }
            if (free < 0 && IsDeleted(recs[i].Flags)) free = first + i;
        }
        return false;
    });
    if (!read) return c.Status();
    how = named >= 0  ? TPlacement::plUpdated
          : free >= 0 ? TPlacement::plReused
                      : TPlacement::plAppended;
    id = named >= 0 ? named : free >= 0 ? free : c.Records();
    if (how == TPlacement::plReused && beforeReuse) {
        if (TStatus s = beforeReuse(id); !s.Ok()) return s; // the change closes unwritten
    }
    if (!Place(c, rec, id)) return c.Status();
    return c.Commit();
}

template <class TRec> TStatus MarkDeleted(std::int32_t id, bool& found, bool* wasDeleted) {
    using TKind = TRecordKind<TRec>;
    found = false;
    TFileChange c(TKind::FileName(), sizeof(TRec));
    if (!c.Open(false, TKind::CreateMode)) return c.Status();
    if (id < 0 || id >= c.Records()) return c.Commit();
    TRec rec;
    if (!c.ReadBytes(OffsetOf(id, sizeof rec), &rec, sizeof rec)) return c.Status();
    found = true;
    if (wasDeleted != nullptr) *wasDeleted = IsDeleted(rec.Flags);
    if (!IsDeleted(rec.Flags)) { // a deleted record would be written back unchanged
        // Only the flag byte changes, and one byte lies in one sector: no journal needed.
        const auto flags = static_cast<std::uint8_t>(rec.Flags | FlagDeleted);
        const std::int64_t at =
            OffsetOf(id, sizeof rec) + static_cast<std::int64_t>(offsetof(TRec, Flags));
        if (!c.WriteOnly(at, &flags, 1)) return c.Status();
    }
    return c.Commit();
}

template TStatus PutRecord(const TUserRec&, std::int32_t&);
template TStatus PutRecord(const TGroupRec&, std::int32_t&);
template TStatus PutRecord(const TShareRec&, std::int32_t&);
template TStatus PutRecord(const TMemberRec&, std::int32_t&);
template TStatus PutByName(const TUserRec&, std::int32_t&, TPlacement&, const TBeforeReuse&);
template TStatus PutByName(const TGroupRec&, std::int32_t&, TPlacement&, const TBeforeReuse&);
template TStatus MarkDeleted<TUserRec>(std::int32_t, bool&, bool*);
template TStatus MarkDeleted<TGroupRec>(std::int32_t, bool&, bool*);
template TStatus MarkDeleted<TShareRec>(std::int32_t, bool&, bool*);
