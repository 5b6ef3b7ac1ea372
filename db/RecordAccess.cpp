#include "db/RecordAccess.h"

#include "db/FileNames.h"
#include "db/RecordKinds.h"
#include "db/RecordScan.h"
#include "db/RecordWrite.h"

#include <algorithm>

namespace {

template <class TRec, class TBuf> TStatus ReadById(TBuf& buf, std::int32_t id, bool& found) {
    TRec rec;
    const TStatus status =
        ReadRecordAt(TRecordKind<TRec>::FileName(), sizeof(TRec), id, &rec, found);
    if (found) {
        static_cast<TRec&>(buf) = rec;
        buf.Id = id;
    }
    return status;
}

template <class TRec, class TBuf> bool ReadById(TBuf& buf, std::int32_t id) {
    bool found = false;
    return ReadById<TRec>(buf, id, found).Ok() && found;
}

template <class TRec, class TBuf> bool WriteById(TBuf& buf) {
    return PutRecord(static_cast<const TRec&>(buf), buf.Id).Ok();
}

// The first record whose name equals Name, read only up to that record.
template <class TRec, class TBuf>
TStatus FindByName(const ShortStr<255>& name, TBuf& buf, bool& found) {
    using TKind = TRecordKind<TRec>;
    found = false;
    return ScanRecords<TRec>(TKind::FileName(), [&](const TRec* recs, std::int32_t count,
                                                    std::int32_t first) {
        const TRec* hit =
            std::find_if(recs, recs + count, [&](const TRec& r) { return TKind::Name(r) == name; });
        if (hit == recs + count) return false;
        static_cast<TRec&>(buf) = *hit;
        buf.Id = first + static_cast<std::int32_t>(hit - recs);
        return found = true;
    });
}

} // namespace

bool ReadUser(TUserBuf& buf, std::int32_t id) {
    return ReadById<TUserRec>(buf, id);
}
bool ReadGroup(TGroupBuf& buf, std::int32_t id) {
    return ReadById<TGroupRec>(buf, id);
}
bool ReadShare(TShareBuf& buf, std::int32_t id) {
    return ReadById<TShareRec>(buf, id);
}

bool WriteUser(TUserBuf& buf) {
    return WriteById<TUserRec>(buf);
}
bool WriteGroup(TGroupBuf& buf) {
    return WriteById<TGroupRec>(buf);
}
bool WriteShare(TShareBuf& buf) {
    return WriteById<TShareRec>(buf);
}

TStatus ReadGroupAt(std::int32_t id, TGroupBuf& buf, bool& found) {
    return ReadById<TGroupRec>(buf, id, found);
}

TStatus FindUser(const ShortStr<255>& name, TUserBuf& buf, bool& found) {
    return FindByName<TUserRec>(name, buf, found);
}

TStatus FindGroup(const ShortStr<255>& name, TGroupBuf& buf, bool& found) {
    return FindByName<TGroupRec>(name, buf, found);
}

bool FindUserByName(TUserBuf& buf, const ShortStr<255>& name) {
    bool found = false;
    return FindUser(name, buf, found).Ok() && found;
}
