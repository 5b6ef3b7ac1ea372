#include "db/Membership.h"

#include "db/FileNames.h"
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
    if (!f.OpenOrCreate()) return false;
    TMemberRec rec;
    rec.UserId = userId;
    rec.GroupId = group.Id;
    f.SeekEnd();
    const bool ok = f.Write(&rec);
    f.Close();
    return ok;
}

bool RemoveMember(const TGroupBuf& group, std::int32_t userId) {
    TRecFile f;
    InitMemberFile(f, ModeReadWriteDenyAll);
    if (!FileExists(MemberFileName) || !f.Open()) return false;
    const std::int32_t n = f.FileSize();
    std::int32_t kept = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        TMemberRec rec;
        if (!f.ReadAt(i, &rec)) {
            f.Close();
            return false;
        }
        if (Holds(rec, group, userId)) continue;
        // Records before the first dropped one would land on themselves: skip the write.
        if (kept != i && !f.WriteAt(kept, &rec)) {
            f.Close();
            return false;
        }
        ++kept;
    }
    f.Seek(kept);
    f.Truncate();
    const bool ok = f.Status == 0;
    f.Close();
    return ok;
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
