#include "db/RightsSnapshot.h"

#include "db/FileNames.h"
#include "db/RecordScan.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace {

template <class TRec> TRec RecordOf(const std::vector<std::uint8_t>& image) {
    TRec rec{};
    if (image.size() == sizeof rec) std::memcpy(&rec, image.data(), sizeof rec);
    return rec;
}

std::uint64_t PairKey(std::int32_t groupId, std::int32_t userId) {
    // Offsetting by 2^31 keeps the order of signed ids in the unsigned key.
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(groupId) ^ 0x80000000u) << 32) |
           (static_cast<std::uint32_t>(userId) ^ 0x80000000u);
}

bool PairBefore(const TSnapshotPair& a, const TSnapshotPair& b) {
    return PairKey(a.GroupId, a.UserId) < PairKey(b.GroupId, b.UserId);
}

// Sorts the pairs and joins the records of each distinct one.
void JoinPairs(std::vector<TSnapshotPair>& pairs) {
    std::sort(pairs.begin(), pairs.end(), PairBefore);
    std::size_t out = 0;
    for (std::size_t k = 0; k < pairs.size(); ++k) {
        if (out > 0 && pairs[out - 1].GroupId == pairs[k].GroupId &&
            pairs[out - 1].UserId == pairs[k].UserId)
            pairs[out - 1].Records += pairs[k].Records;
        else
            pairs[out++] = pairs[k];
    }
    pairs.resize(out);
}

template <class T> void Put(std::vector<T>& v, std::int32_t id, T value) {
    if (id < 0) return;
    const auto at = static_cast<std::size_t>(id);
    if (at >= v.size()) v.resize(at + 1);
    v[at] = std::move(value);
}

} // namespace

TSnapshotShare SnapshotShareOf(const TShareRec& s) {
    return {s.OwnerId,     s.GroupId,          s.OwnerAccess,     s.GroupAccess,
            s.OtherAccess, IsDeleted(s.Flags), s.LocalPath.Str(), s.FtpPath.Str()};
}

TDatabaseFiles CurrentDatabaseFiles() {
    return {UserFileName, GroupFileName, MemberFileName, ShareFileName};
}

bool DatabaseFilesIn(std::string_view dir, TDatabaseFiles& files) {
    if (dir.empty()) return false;
    std::string base(dir);
    if (base.back() != '/') base += '/';
    const auto name = [&](const char* file, ShortStr<255>& out) {
        const std::string path = base + file;
        if (path.size() > 254) return false;
        out = ShortStr<255>(path);
        return true;
    };
    return name("zarnd.usr", files.Users) && name("zarnd.grp", files.Groups) &&
           name("zarnd.mem", files.Members) && name("zarnd.sha", files.Shares);
}

TStatus TRightsSnapshot::Read(const TDatabaseFiles& files, const TUserBlocks& users) {
    *this = TRightsSnapshot{};
    const auto named = [&users](std::vector<TSnapshotNamed>& out) {
        return [&out, &users](const auto* recs, std::int32_t count, std::int32_t first) {
            if constexpr (sizeof *recs == sizeof(TUserRec))
                if (users) users(recs, count, first);
            for (std::int32_t k = 0; k < count; ++k) {
                const auto& r = recs[k];
                if constexpr (sizeof r == sizeof(TUserRec))
                    out.push_back({r.UserName, IsDeleted(r.Flags)});
                else
                    out.push_back({r.GroupName, IsDeleted(r.Flags)});
            }
            return false;
        };
    };
    TStatus read = ScanRecords<TUserRec>(files.Users, named(Users));
    if (read.Ok()) read = ScanRecords<TGroupRec>(files.Groups, named(Groups));
    if (read.Ok())
        read = ScanRecords<TMemberRec>(
            files.Members, [&](const TMemberRec* recs, std::int32_t count, std::int32_t) {
                for (std::int32_t k = 0; k < count; ++k)
                    Pairs.push_back({recs[k].GroupId, recs[k].UserId, 1});
                return false;
            });
    if (read.Ok())
        read = ScanRecords<TShareRec>(files.Shares,
                                      [&](const TShareRec* recs, std::int32_t count, std::int32_t) {
                                          for (std::int32_t k = 0; k < count; ++k)
                                              Shares.push_back(SnapshotShareOf(recs[k]));
                                          return false;
                                      });
    if (!read.Ok()) {
        *this = TRightsSnapshot{};
        return read;
    }
    JoinPairs(Pairs);
    return read;
}

void TRightsSnapshot::Apply(std::span<const TBatchChange> changes) {
    // The pairs' changes are gathered first and merged in one pass: a batch of many -am
    // lines then costs one sort, not one insertion into the sorted pairs each.
    std::unordered_map<std::uint64_t, std::int32_t> pairRecords; // the new count; 0: removed
    for (const TBatchChange& c : changes) {
        switch (c.Kind) {
        case TBatchChange::TKind::ckRecord:
            if (c.File == TMarkedFile::mfUsers) {
                const TUserRec u = RecordOf<TUserRec>(c.New);
                Put(Users, c.Id, TSnapshotNamed{u.UserName, IsDeleted(u.Flags)});
            } else if (c.File == TMarkedFile::mfGroups) {
                const TGroupRec g = RecordOf<TGroupRec>(c.New);
                Put(Groups, c.Id, TSnapshotNamed{g.GroupName, IsDeleted(g.Flags)});
            } else {
                Put(Shares, c.Id, SnapshotShareOf(RecordOf<TShareRec>(c.New)));
            }
            break;
        case TBatchChange::TKind::ckPairAdded: {
            const std::uint64_t key = PairKey(c.GroupId, c.UserId);
            auto [at, fresh] = pairRecords.try_emplace(key, 0);
            if (fresh) {
                const auto members = MembersOf(c.GroupId);
                const auto it = std::lower_bound(
                    members.begin(), members.end(), c.UserId,
                    [](const TSnapshotPair& p, std::int32_t user) { return p.UserId < user; });
                if (it != members.end() && it->UserId == c.UserId) at->second = it->Records;
            }
            ++at->second;
            break;
        }
        case TBatchChange::TKind::ckPairRemoved:
            pairRecords[PairKey(c.GroupId, c.UserId)] = 0;
            break;
        }
    }
    if (pairRecords.empty()) return;
    // The changed pairs replace their old entries: every old entry of a changed pair goes,
    // and the changed pairs that still stand come in anew.
    std::vector<TSnapshotPair> kept;
    kept.reserve(Pairs.size() + pairRecords.size());
    for (const TSnapshotPair& p : Pairs)
        if (pairRecords.find(PairKey(p.GroupId, p.UserId)) == pairRecords.end()) kept.push_back(p);
    for (const auto& [key, records] : pairRecords)
        if (records > 0)
            kept.push_back(
                {static_cast<std::int32_t>(static_cast<std::uint32_t>(key >> 32) ^ 0x80000000u),
                 static_cast<std::int32_t>(static_cast<std::uint32_t>(key) ^ 0x80000000u),
                 records});
    Pairs = std::move(kept);
    JoinPairs(Pairs);
}

std::span<const TSnapshotPair> TRightsSnapshot::MembersOf(std::int32_t groupId) const {
    const auto first =
        std::lower_bound(Pairs.begin(), Pairs.end(), groupId,
                         [](const TSnapshotPair& p, std::int32_t g) { return p.GroupId < g; });
    const auto last =
        std::upper_bound(first, Pairs.end(), groupId,
                         [](std::int32_t g, const TSnapshotPair& p) { return g < p.GroupId; });
    return {first, last};
}
