#include "db/Membership.h"

#include "db/FileNames.h"
#include "db/RecordScan.h"
#include "db/WriteError.h"
#include "support/FileQuery.h"
#include "support/RecFile.h"

#include <algorithm>

namespace {

bool Holds(const TMemberRec& rec, const TGroupBuf& group, std::int32_t userId) {
    return rec.UserId == userId && rec.GroupId == group.Id;
}

void InitMemberFile(TRecFile& f, std::uint8_t mode) {
    f.Init(MemberFileName, mode, sizeof(TMemberRec), 0, NoTimeout);
}

} // namespace

bool AddMember(const TGroupBuf& group, std::int32_t userId) {
    TRecFile f;
    InitMemberFile(f, ModeReadWriteDenyAll);
    if (!f.OpenOrCreate()) {
        SetLastWriteError(f.Status);
        return false;
    }
    TMemberRec rec;
    rec.UserId = userId;
    rec.GroupId = group.Id;
    const std::int32_t n = f.FileSize();
    if (f.Status != 0) return CloseWritten(f, false, f.Status); // the end is unknown
    f.Seek(n);
    const bool ok = f.Write(&rec);
    const int error = ok ? 0 : f.Status;
    if (!ok) { // cut off whatever part of the record got out
        f.Seek(n);
        f.Truncate();
    }
    return CloseWritten(f, ok, error);
}

bool RemoveMember(const TGroupBuf& group, std::int32_t userId) {
    TRecFile f;
    InitMemberFile(f, ModeReadWriteDenyAll);
    SetLastWriteError(0);
    if (!FileExists(MemberFileName)) return false;
    if (!f.Open()) {
        SetLastWriteError(f.Status);
        return false;
    }
    // Compaction block by block: the kept records of each block move down to the write
    // index, which never passes the block being read.
    std::int32_t kept = 0;
    bool written = true;
    const bool read =
        ScanBlocks<TMemberRec>(f, [&](TMemberRec* recs, std::int32_t count, std::int32_t first) {
            const TMemberRec* end = std::remove_if(
                recs, recs + count, [&](const TMemberRec& r) { return Holds(r, group, userId); });
            std::int32_t keep = static_cast<std::int32_t>(end - recs);
            if (kept != first || keep != count) { // otherwise every record is where it stands
                f.Seek(kept);
                const std::int32_t want = keep;
                written = f.WriteBlock(recs, keep) && keep == want;
            }
            kept += keep;
            return !written;
        });
    if (!read || !written) return CloseWritten(f, false, f.Status);
    f.Seek(kept);
    f.Truncate();
    return CloseWritten(f, f.Status == 0, f.Status);
}

bool IsMember(const TGroupBuf& group, std::int32_t userId) {
    TRecFile f;
    InitMemberFile(f, ModeReadDenyWrite);
    if (!FileExists(MemberFileName) || !f.Open()) return false;
    bool found = false;
    ScanBlocks<TMemberRec>(f, [&](const TMemberRec* recs, std::int32_t count, std::int32_t) {
        found = std::any_of(recs, recs + count,
                            [&](const TMemberRec& r) { return Holds(r, group, userId); });
        return found;
    });
    f.Close();
    return found;
}
