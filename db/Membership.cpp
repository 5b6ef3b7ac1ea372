#include "db/Membership.h"

#include "db/FileNames.h"
#include "db/WriteError.h"
#include "support/FileQuery.h"
#include "support/RecFile.h"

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
    const std::int32_t n = f.FileSize();
    std::int32_t kept = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        TMemberRec rec;
        if (!f.ReadAt(i, &rec)) return CloseWritten(f, false, f.Status);
        if (Holds(rec, group, userId)) continue;
        // Records before the first dropped one would land on themselves: skip the write.
        if (kept != i && !f.WriteAt(kept, &rec)) return CloseWritten(f, false, f.Status);
        ++kept;
    }
    f.Seek(kept);
    f.Truncate();
    return CloseWritten(f, f.Status == 0, f.Status);
}

bool IsMember(const TGroupBuf& group, std::int32_t userId) {
    TRecFile f;
    InitMemberFile(f, ModeReadDenyWrite);
    if (!FileExists(MemberFileName) || !f.Open()) return false;
    bool found = false;
    while (!found && !f.Eof()) {
        TMemberRec rec;
        if (!f.Read(&rec)) break;
        found = Holds(rec, group, userId);
    }
    f.Close();
    return found;
}
