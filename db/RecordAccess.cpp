#include "db/RecordAccess.h"

#include "db/FileNames.h"
#include "db/RecordScan.h"
#include "db/WriteError.h"
#include "support/FileQuery.h"
#include "support/RecFile.h"

#include <algorithm>
#include <cerrno>

namespace {

template <class TRec, class TBuf>
bool ReadById(const ShortStr<255>& fileName, TBuf& buf, std::int32_t id) {
    TRecFile f;
    f.Init(fileName, ModeReadDenyWrite, sizeof(TRec), 0, NoTimeout);
    if (!FileExists(fileName) || !f.Open()) return false;
    bool ok = false;
    if (id >= 0 && id < f.FileSize()) {
        TRec scratch;
        f.Seek(id);
        ok = f.Read(&scratch);
        if (ok) {
            static_cast<TRec&>(buf) = scratch;
            buf.Id = id;
        }
    }
    f.Close();
    return ok;
}

template <class TRec, class TBuf>
bool WriteById(const ShortStr<255>& fileName, TBuf& buf, unsigned createMode) {
    TRecFile f;
    f.Init(fileName, ModeReadWriteDenyAll, sizeof(TRec), 0, NoTimeout);
    f.CreateMode = createMode;
    if (!f.OpenOrCreate()) {
        SetLastWriteError(f.Status);
        return false;
    }
    bool ok = false;
    int error = EINVAL;
    if (buf.Id >= 0) {
        const std::int32_t n = f.FileSize();
        // Without the size the append rule cannot place the record: write nothing.
        if (f.Status != 0) return CloseWritten(f, false, f.Status);
        if (n < buf.Id) {
            f.SeekEnd();
            buf.Id = n;
        } else {
            f.Seek(buf.Id);
        }
        ok = f.Write(static_cast<const TRec*>(&buf));
        error = ok ? 0 : f.Status;
        // A failed append (disk full, file size limit) may have left part of the record
        // behind: cut the file back to its former records.
        if (!ok && buf.Id == n) {
            f.Seek(n);
            f.Truncate();
        }
    }
    return CloseWritten(f, ok, error);
}

// The user file holds passwords in the clear, so only its owner may read it.
constexpr unsigned UserFileMode = 0600;
constexpr unsigned SharedFileMode = 0666;

} // namespace

bool ReadUser(TUserBuf& buf, std::int32_t id) {
    return ReadById<TUserRec>(UserFileName, buf, id);
}
bool ReadGroup(TGroupBuf& buf, std::int32_t id) {
    return ReadById<TGroupRec>(GroupFileName, buf, id);
}
bool ReadShare(TShareBuf& buf, std::int32_t id) {
    return ReadById<TShareRec>(ShareFileName, buf, id);
}

bool WriteUser(TUserBuf& buf) {
    return WriteById<TUserRec>(UserFileName, buf, UserFileMode);
}
bool WriteGroup(TGroupBuf& buf) {
    return WriteById<TGroupRec>(GroupFileName, buf, SharedFileMode);
}
bool WriteShare(TShareBuf& buf) {
    return WriteById<TShareRec>(ShareFileName, buf, SharedFileMode);
}

bool FindUserByName(TUserBuf& buf, const ShortStr<255>& name) {
    TRecFile f;
    f.Init(UserFileName, ModeReadDenyWrite, sizeof(TUserRec), 0, NoTimeout);
    if (!FileExists(UserFileName) || !f.Open()) return false;
    bool found = false;
    ScanBlocks<TUserRec>(f, [&](const TUserRec* recs, std::int32_t count, std::int32_t first) {
        const TUserRec* hit =
            std::find_if(recs, recs + count, [&](const TUserRec& r) { return r.UserName == name; });
        if (hit == recs + count) return false;
        static_cast<TUserRec&>(buf) = *hit;
        buf.Id = first + static_cast<std::int32_t>(hit - recs);
        return found = true;
    });
    f.Close();
    return found;
}
