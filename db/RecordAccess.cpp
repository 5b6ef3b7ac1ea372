/*
 * Reads, writes and finds single records through a few templates shared by the record types;
 * TRecordKind supplies what differs, such as the file name and the name field. A buffer is a
 * record plus its Id, the record's position in the file. The status says how the file work went
 * and found whether a record was there, so the true/false reads combine the two and hand the
 * status out through why.
 */
#include "db/RecordAccess.h"

#include "db/FileNames.h"
#include "db/RecordKinds.h"
#include "db/RecordScan.h"
#include "db/RecordWrite.h"

#include <algorithm>

namespace {

template <class TRec, class TBuf> TStatus ReadById(TBuf& buf, std::int32_t id, bool& found) {
    // Reading into a local record keeps buf as it was when nothing is found.
    TRec rec;
    const TStatus status =
        ReadRecordAt(TRecordKind<TRec>::FileName(), sizeof(TRec), id, &rec, found);
    if (found) {
        static_cast<TRec&>(buf) = rec;
        buf.Id = id;
    }
    return status;
}

// The per-record forms answer true or false; the reason for a false goes to Why when the
// caller asks for it.
bool Answer(TStatus status, bool done, TStatus* why) {
    if (why != nullptr) *why = std::move(status);
    return done;
}

template <class TRec, class TBuf> bool ReadById(TBuf& buf, std::int32_t id, TStatus* why) {
    bool found = false;
    TStatus status = ReadById<TRec>(buf, id, found);
    // Worked out before the move, which may empty the status.
    const bool ok = status.Ok() && found;
    return Answer(std::move(status), ok, why);
}

template <class TRec, class TBuf> bool WriteById(TBuf& buf, TStatus* why) {
    // PutRecord may change buf.Id: in a file of 5 records an Id of 9 appends and becomes 5.
    TStatus status = PutRecord(static_cast<const TRec&>(buf), buf.Id);
    const bool ok = status.Ok();
    return Answer(std::move(status), ok, why);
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
        // False asks the scan for the next block.
        if (hit == recs + count) return false;
        static_cast<TRec&>(buf) = *hit;
        // first is the index of the block's first record: with first 128 and a hit 5 places in,
        // the Id is 133.
        buf.Id = first + static_cast<std::int32_t>(hit - recs);
        return found = true;
    });
}

} // namespace

bool ReadUser(TUserBuf& buf, std::int32_t id, TStatus* why) {
    return ReadById<TUserRec>(buf, id, why);
}
bool ReadGroup(TGroupBuf& buf, std::int32_t id, TStatus* why) {
    return ReadById<TGroupRec>(buf, id, why);
}
bool ReadShare(TShareBuf& buf, std::int32_t id, TStatus* why) {
    return ReadById<TShareRec>(buf, id, why);
}

bool WriteUser(TUserBuf& buf, TStatus* why) {
    return WriteById<TUserRec>(buf, why);
}
bool WriteGroup(TGroupBuf& buf, TStatus* why) {
    return WriteById<TGroupRec>(buf, why);
}
bool WriteShare(TShareBuf& buf, TStatus* why) {
    return WriteById<TShareRec>(buf, why);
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

bool FindUserByName(TUserBuf& buf, const ShortStr<255>& name, TStatus* why) {
    bool found = false;
    TStatus status = FindUser(name, buf, found);
    // A name that is not there leaves the status Ok, so found has to be checked too.
    const bool ok = status.Ok() && found;
    return Answer(std::move(status), ok, why);
}
