#include "db/RightsSnapshot.h"

#include "db/FileNames.h"
#include "db/RecordScan.h"
#include "platform/HugePages.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <utility>

namespace {

template <class TRec> TRec RecordOf(const std::vector<std::uint8_t>& image) {
    TRec rec{};
    if (image.size() == sizeof rec) std::memcpy(&rec, image.data(), sizeof rec);
    return rec;
}

bool PairBefore(const TSnapshotPair& a, const TSnapshotPair& b) {
    return PairKey(a.GroupId, a.UserId) < PairKey(b.GroupId, b.UserId);
}

// Sorts the pairs of a membership file just read (one record each) and joins the records
// of each distinct pair. A file of millions of records is sorted by a radix sort of dense
// keys: the group and the user less the smallest of each, side by side in as few bits as
// their ranges need (31 for 100,000 users in 10,000 groups), sorted at most eleven bits at a
// time from the lowest, each pass a count and a stable scatter of eight-byte keys into at
// most 2048 places. A comparison sort of the records would take many times longer than
// reading the file.
void JoinSorted(std::vector<TSnapshotPair>& pairs);

void JoinPairs(std::vector<TSnapshotPair>& pairs) {
    if (pairs.size() < 1024) {
        std::sort(pairs.begin(), pairs.end(), PairBefore);
    } else {
        std::int64_t groupLow = pairs[0].GroupId, groupHigh = groupLow;
        std::int64_t userLow = pairs[0].UserId, userHigh = userLow;
        for (const TSnapshotPair& p : pairs) {
            groupLow = std::min<std::int64_t>(groupLow, p.GroupId);
            groupHigh = std::max<std::int64_t>(groupHigh, p.GroupId);
            userLow = std::min<std::int64_t>(userLow, p.UserId);
            userHigh = std::max<std::int64_t>(userHigh, p.UserId);
        }
        const auto width = [](std::uint64_t range) {
            return static_cast<int>(std::bit_width(range));
        };
        const int userBits = width(static_cast<std::uint64_t>(userHigh - userLow));
        const int bits = userBits + width(static_cast<std::uint64_t>(groupHigh - groupLow));
        // Left unset (new[] of a number): every key is written before it is read.
        const std::size_t n = pairs.size();
        std::unique_ptr<std::uint64_t[]> keys(new std::uint64_t[n]), scratch(new std::uint64_t[n]);
        for (std::size_t k = 0; k < pairs.size(); ++k)
            keys[k] = static_cast<std::uint64_t>(pairs[k].GroupId - groupLow) << userBits |
                      static_cast<std::uint64_t>(pairs[k].UserId - userLow);
        const int passes = std::max(1, (bits + 10) / 11);
        const int digit = (bits + passes - 1) / passes;
        std::vector<std::uint32_t> starts(std::size_t{1} << digit);
        for (int pass = 0; pass < passes; ++pass) {
            const int shift = pass * digit;
            const std::uint64_t mask = (std::uint64_t{1} << digit) - 1;
            std::fill(starts.begin(), starts.end(), 0);
            for (std::size_t k = 0; k < n; ++k)
                ++starts[(keys[k] >> shift) & mask];
            std::uint32_t at = 0;
            for (std::uint32_t& start : starts)
                at += std::exchange(start, at);
            for (std::size_t k = 0; k < n; ++k)
                scratch[starts[(keys[k] >> shift) & mask]++] = keys[k];
            keys.swap(scratch);
        }
        const std::uint64_t userMask = userBits == 0 ? 0 : (std::uint64_t{1} << userBits) - 1;
        for (std::size_t k = 0; k < n; ++k)
            pairs[k] = {
                static_cast<std::int32_t>(static_cast<std::int64_t>(keys[k] >> userBits) +
                                          groupLow),
                static_cast<std::int32_t>(static_cast<std::int64_t>(keys[k] & userMask) + userLow),
                1};
    }
    JoinSorted(pairs);
}

// Joins the records of each distinct pair of Pairs, sorted.
void JoinSorted(std::vector<TSnapshotPair>& pairs) {
    // Most files hold each pair once: up to the first copy nothing moves, and the pairs are
    // only read.
    const auto first = std::adjacent_find(pairs.begin(), pairs.end(),
                                          [](const TSnapshotPair& a, const TSnapshotPair& b) {
                                              return a.GroupId == b.GroupId && a.UserId == b.UserId;
                                          });
    if (first == pairs.end()) return;
    std::size_t out = static_cast<std::size_t>(first - pairs.begin()) + 1;
    for (std::size_t k = out; k < pairs.size(); ++k) {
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

namespace {

// The scan callbacks of the snapshot's parts. Each scan gives the file's size before its
// first block (Bytes): room for every record at once.
// The user file is the largest by far, and of each 1 KiB record only its first 41 bytes and
// its last are read: its maps take their pages as the reading reaches them, which costs the
// system less than entering every page of a window at once (--diff at 10,000 users: 3% less
// time).
constexpr TBlockSource UserBlocks = TBlockSource::bsMapsAsRead;

template <class TVec> void MakeRoom(TVec& v, std::int64_t bytes, std::size_t recSize) {
    v.reserve(static_cast<std::size_t>(bytes) / recSize);
}

auto NamedInto(std::vector<TSnapshotNamed>& out, const std::int64_t& bytes,
               const TRightsSnapshot::TUserBlocks* users = nullptr) {
    return [&out, &bytes, users](const auto* recs, std::int32_t count, std::int32_t first) {
        if (first == 0) MakeRoom(out, bytes, sizeof *recs);
        if constexpr (sizeof *recs == sizeof(TUserRec))
            if (users != nullptr && *users) (*users)(recs, count, first);
        for (std::int32_t k = 0; k < count; ++k) {
            const auto& r = recs[k];
            if constexpr (sizeof r == sizeof(TUserRec))
                out.push_back({r.UserName, IsDeleted(r.Flags)});
            else
                out.push_back({r.GroupName, IsDeleted(r.Flags)});
        }
        return false;
    };
}

TStatus ReadShares(const TDatabaseFiles& files, std::vector<TSnapshotShare>& shares) {
    std::int64_t bytes = 0;
    return ScanRecords<TShareRec>(
        files.Shares,
        [&](const TShareRec* recs, std::int32_t count, std::int32_t first) {
            if (first == 0) MakeRoom(shares, bytes, sizeof *recs);
            for (std::int32_t k = 0; k < count; ++k)
                shares.push_back(SnapshotShareOf(recs[k]));
            return false;
        },
        &bytes);
}

// The pairs of the membership file whose group Keep accepts, sorted and joined.
template <class TKeep>
TStatus ReadPairsInto(const TDatabaseFiles& files, std::vector<TSnapshotPair>& pairs, TKeep keep) {
    std::int64_t bytes = 0;
    const TStatus read = ScanRecords<TMemberRec>(
        files.Members,
        [&](const TMemberRec* recs, std::int32_t count, std::int32_t first) {
            if (first == 0) MakeRoom(pairs, bytes, sizeof *recs);
            for (std::int32_t k = 0; k < count; ++k)
                if (keep(recs[k].GroupId)) pairs.push_back({recs[k].GroupId, recs[k].UserId, 1});
            return false;
        },
        &bytes);
    JoinPairs(pairs);
    return read;
}

// Every pair of the membership file, sorted and joined, for a snapshot whose users and
// groups are read: when every pair names ids below the records' counts (and a little
// beyond), the file is read in two passes under one hold and the pairs are counted into
// place, with no comparisons. The users are cut into at most 1024 ranges of 2^Shift ids. The
// first pass counts the pairs of each range and of each group; the second puts each pair,
// packed into 32 bits as its group and its user's place in the range, at the next place of
// its range (the places written at any moment, one cache line a range, stay cached). Then,
// range after range while it is in the cache, its pairs are counted into user order, and
// each user goes to the next place of its group: each group's users so come in ascending
// order, and copies of a pair side by side, joined as the pairs are written. A sort of the whole
// file, or of each group's users, would take several times as long as reading it. A pair with
// another id (negative, or far past the records) ends the counting, and the file is read again to
// be sorted as a whole.
TStatus ReadPairsCounted(const TDatabaseFiles& files, std::size_t users, std::size_t groups,
                         std::vector<TSnapshotPair>& pairs) {
    const std::size_t userBound = users + 1024, groupBound = groups + 1024;
    const auto width = [](std::size_t n) { return static_cast<unsigned>(std::bit_width(n)); };
    const unsigned shift = width(userBound - 1) > 10 ? width(userBound - 1) - 10 : 0;
    const auto fallback = [&] {
        return ReadPairsInto(files, pairs, [](std::int32_t) { return true; });
    };
    if (shift + width(groupBound - 1) > 32) return fallback();
    const std::uint32_t mask = (std::uint32_t{1} << shift) - 1;
    const std::size_t ranges = ((userBound - 1) >> shift) + 1;
    std::vector<std::uint32_t> rangeAt(ranges + 1, 0), groupAt(groupBound + 1, 0);
    std::unique_ptr<std::uint32_t[]> keys;
    bool counted = true;
    const TStatus read = ScanRecordsInPasses<TMemberRec>(
        files.Members, 2,
        [&](int pass, const TMemberRec* recs, std::int32_t count, std::int32_t) {
            for (std::int32_t k = 0; k < count; ++k) {
                const std::int32_t user = recs[k].UserId, group = recs[k].GroupId;
                if (user < 0 || group < 0 || static_cast<std::size_t>(user) >= userBound ||
                    static_cast<std::size_t>(group) >= groupBound) {
                    counted = false;
                    return true;
                }
                const auto u = static_cast<std::uint32_t>(user);
                const auto g = static_cast<std::uint32_t>(group);
                if (pass == 0) {
                    ++rangeAt[(u >> shift) + 1];
                    ++groupAt[g + 1];
                } else {
                    keys[rangeAt[u >> shift]++] = g << shift | (u & mask);
                }
            }
            return false;
        },
        [&](int) {
            if (!counted) return false;
            for (std::size_t k = 1; k <= ranges; ++k)
                rangeAt[k] += rangeAt[k - 1];
            for (std::size_t k = 1; k <= groupBound; ++k)
                groupAt[k] += groupAt[k - 1];
            keys = std::make_unique_for_overwrite<std::uint32_t[]>(rangeAt[ranges]);
            platform::AdviseHugePages(keys.get(), rangeAt[ranges] * sizeof(std::uint32_t));
            return true;
        });
    if (!read.Ok()) return read;
    if (!counted) return fallback();
    // The hold keeps the records the same in both passes, so every place counted is filled.
    // After the second pass rangeAt[r] is where range r's pairs end, and groupAt[g] where
    // group g's begin. Only the users go to their groups' places, four bytes a pair rather
    // than a whole pair, so that the writes scattered over ten thousand groups touch a third
    // of the memory; the pairs are then written out group after group, in order.
    const std::size_t total = rangeAt[ranges];
    const std::vector<std::uint32_t> groupFrom(groupAt);
    const auto inGroups = std::make_unique_for_overwrite<std::uint32_t[]>(total);
    platform::AdviseHugePages(inGroups.get(), total * sizeof(std::uint32_t));
    std::vector<std::uint32_t> places(std::size_t{mask} + 2), sorted;
    for (std::size_t r = 0, from = 0; r < ranges; from = rangeAt[r++]) {
        const std::uint32_t* first = keys.get() + from;
        const std::size_t n = rangeAt[r] - from;
        std::fill(places.begin(), places.end(), 0);
        for (std::size_t k = 0; k < n; ++k)
            ++places[(first[k] & mask) + 1];
        for (std::size_t k = 1; k < places.size(); ++k)
            places[k] += places[k - 1];
        sorted.resize(n);
        for (std::size_t k = 0; k < n; ++k)
            sorted[places[first[k] & mask]++] = first[k];
        const auto base = static_cast<std::uint32_t>(r << shift);
        for (const std::uint32_t key : sorted)
            inGroups[groupAt[key >> shift]++] = base | (key & mask);
    }
    keys.reset();
    // Each group's users come in ascending order, the copies of a pair side by side: they
    // are joined as the pairs are written.
    pairs.reserve(total);
    platform::AdviseHugePages(pairs.data(), pairs.capacity() * sizeof(TSnapshotPair));
    for (std::size_t g = 0; g < groupBound; ++g) {
        const auto group = static_cast<std::int32_t>(g);
        for (std::size_t k = groupFrom[g]; k < groupFrom[g + 1]; ++k) {
            const auto user = static_cast<std::int32_t>(inGroups[k]);
            if (k > groupFrom[g] && inGroups[k] == inGroups[k - 1])
                ++pairs.back().Records;
            else
                pairs.push_back({group, user, 1});
        }
    }
    return read;
}

} // namespace

TStatus TRightsSnapshot::Read(const TDatabaseFiles& files) {
    *this = TRightsSnapshot{};
    std::int64_t bytes = 0;
    TStatus read = ScanRecords<TUserRec>(files.Users, NamedInto(Users, bytes), &bytes, UserBlocks);
    if (read.Ok()) read = ScanRecords<TGroupRec>(files.Groups, NamedInto(Groups, bytes), &bytes);
    if (read.Ok()) read = ReadPairsCounted(files, Users.size(), Groups.size(), Pairs);
    if (read.Ok()) read = ReadShares(files, Shares);
    if (!read.Ok()) *this = TRightsSnapshot{};
    IndexPairs();
    return read;
}

TStatus TRightsSnapshot::ReadRecords(const TDatabaseFiles& files, const TUserBlocks& users) {
    *this = TRightsSnapshot{};
    std::int64_t bytes = 0;
    TStatus read =
        ScanRecords<TUserRec>(files.Users, NamedInto(Users, bytes, &users), &bytes, UserBlocks);
    if (read.Ok()) read = ScanRecords<TGroupRec>(files.Groups, NamedInto(Groups, bytes), &bytes);
    if (read.Ok()) read = ReadShares(files, Shares);
    if (!read.Ok()) *this = TRightsSnapshot{};
    return read;
}

TStatus TRightsSnapshot::ReadPairs(const TDatabaseFiles& files,
                                   std::span<const std::int32_t> groups) {
    Pairs.clear();
    // The groups asked for by flag, for the ids from 0 up to the last of them when the
    // flags take little room beside the groups' records: one look-up a membership record,
    // not a search.
    std::vector<std::uint8_t> asked;
    if (!groups.empty() && groups.front() >= 0 &&
        static_cast<std::size_t>(groups.back()) < 2 * Groups.size() + 4096) {
        asked.assign(static_cast<std::size_t>(groups.back()) + 1, 0);
        for (const std::int32_t g : groups)
            asked[static_cast<std::size_t>(g)] = 1;
    }
    const TStatus read = ReadPairsInto(files, Pairs, [&](std::int32_t group) {
        if (!asked.empty())
            return group >= 0 && static_cast<std::size_t>(group) < asked.size() &&
                   asked[static_cast<std::size_t>(group)] != 0;
        return std::binary_search(groups.begin(), groups.end(), group);
    });
    if (!read.Ok()) *this = TRightsSnapshot{};
    IndexPairs();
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
    const std::size_t keptOld = kept.size();
    for (const auto& [key, records] : pairRecords)
        if (records > 0)
            kept.push_back(
                {static_cast<std::int32_t>(static_cast<std::uint32_t>(key >> 32) ^ 0x80000000u),
                 static_cast<std::int32_t>(static_cast<std::uint32_t>(key) ^ 0x80000000u),
                 records});
    // What is kept is in order already: only the changed pairs are sorted, and merged in.
    const auto changedFrom = kept.begin() + static_cast<std::ptrdiff_t>(keptOld);
    std::sort(changedFrom, kept.end(), PairBefore);
    std::inplace_merge(kept.begin(), changedFrom, kept.end(), PairBefore);
    Pairs = std::move(kept);
    IndexPairs();
}

void TRightsSnapshot::IndexPairs() {
    GroupStarts.clear();
    IndexedCount = 0;
    // Sorted by group: the last pair names the highest group.
    const std::int32_t top = Pairs.empty() ? -1 : Pairs.back().GroupId;
    if (top < 0 || static_cast<std::size_t>(top) > 2 * Pairs.size() + Groups.size() + 1024) return;
    GroupStarts.assign(static_cast<std::size_t>(top) + 2, 0);
    // The first pair of each group from 0 on (of a group without pairs, the next one's),
    // each found by a search that gallops on from the group before: a few look-ups a
    // group, not a reading of every pair.
    const std::size_t n = Pairs.size();
    std::size_t at = 0; // every pair before it is of a lower group
    for (std::size_t g = 0; g < GroupStarts.size(); ++g) {
        const auto group = static_cast<std::int32_t>(g);
        std::size_t step = 1;
        while (at + step <= n && Pairs[at + step - 1].GroupId < group) {
            at += step;
            step *= 2;
        }
        const auto from = Pairs.begin() + static_cast<std::ptrdiff_t>(at);
        const auto to = Pairs.begin() + static_cast<std::ptrdiff_t>(std::min(n, at + step));
        at = static_cast<std::size_t>(std::lower_bound(from, to, group,
                                                       [](const TSnapshotPair& p, std::int32_t id) {
                                                           return p.GroupId < id;
                                                       }) -
                                      Pairs.begin());
        GroupStarts[g] = static_cast<std::uint32_t>(at);
    }
    IndexedCount = n;
}

bool TRightsSnapshot::HasUser(std::span<const TSnapshotPair> members, std::int32_t userId) {
    const auto at = std::lower_bound(
        members.begin(), members.end(), userId,
        [](const TSnapshotPair& p, std::int32_t wanted) { return p.UserId < wanted; });
    return at != members.end() && at->UserId == userId;
}

std::span<const TSnapshotPair> TRightsSnapshot::MembersOf(std::int32_t groupId) const {
    if (!GroupStarts.empty() && IndexedCount == Pairs.size() && groupId >= 0 &&
        static_cast<std::size_t>(groupId) + 1 < GroupStarts.size()) {
        const auto at = static_cast<std::size_t>(groupId);
        return std::span<const TSnapshotPair>(Pairs).subspan(GroupStarts[at],
                                                             GroupStarts[at + 1] - GroupStarts[at]);
    }
    const auto first =
        std::lower_bound(Pairs.begin(), Pairs.end(), groupId,
                         [](const TSnapshotPair& p, std::int32_t g) { return p.GroupId < g; });
    const auto last =
        std::upper_bound(first, Pairs.end(), groupId,
                         [](std::int32_t g, const TSnapshotPair& p) { return g < p.GroupId; });
    return {first, last};
}

namespace {

// A membership record's ids as one number: equal for equal pairs, nothing more.
std::uint64_t RawPair(const TMemberRec& m) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(m.UserId)) << 32 |
           static_cast<std::uint32_t>(m.GroupId);
}
std::int32_t UserOf(std::uint64_t raw) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(raw >> 32));
}
std::int32_t GroupOf(std::uint64_t raw) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(raw));
}

// Flags by id, one byte each (a look-up a record); ids outside count as flagged.
class TWantedIds {
public:
    explicit TWantedIds(const std::vector<bool>& flags) : Flags(flags.begin(), flags.end()) {}
    bool Has(std::int32_t id) const {
        return id < 0 || static_cast<std::size_t>(id) >= Flags.size() ||
               Flags[static_cast<std::size_t>(id)] != 0;
    }
    void Add(std::int32_t id) {
        if (id >= 0 && static_cast<std::size_t>(id) < Flags.size())
            Flags[static_cast<std::size_t>(id)] = 1;
    }

private:
    std::vector<std::uint8_t> Flags;
};

// The pairs of a membership file in file order, as RawPair gives them; the users of the
// pairs of the groups that Groups flags are added to Members on the way.
TStatus ReadRawPairs(const ShortStr<255>& file, const TWantedIds& groups, TWantedIds& members,
                     std::vector<std::uint64_t>& raw) {
    std::int64_t bytes = 0;
    return ScanRecords<TMemberRec>(
        file,
        [&](const TMemberRec* recs, std::int32_t count, std::int32_t first) {
            if (first == 0) {
                MakeRoom(raw, bytes, sizeof *recs);
                platform::AdviseHugePages(raw.data(), raw.capacity() * sizeof(std::uint64_t));
            }
            for (std::int32_t k = 0; k < count; ++k) {
                raw.push_back(RawPair(recs[k]));
                if (groups.Has(recs[k].GroupId)) members.Add(recs[k].UserId);
            }
            return false;
        },
        &bytes);
}

// Walks the pairs of the file after along those of the file before, in file order, as far
// as they agree, and adds the user of every record that it cannot pair with the same record
// on the other side to Users. After a record that differs the walk looks a little ahead on
// both sides for the record the other side stands at (on the side after, within the block
// at hand), so that a record added or removed costs a few steps, not the rest of the file.
// Every record of a user not added is paired with an equal one on the other side, so such a
// user's pairs are the same on both sides.
class TPairWalk {
public:
    TPairWalk(const std::vector<std::uint64_t>& before, TWantedIds& users)
        : Before(before), Users(users) {}

    // The next block of the file after.
    void Walk(const TMemberRec* recs, std::size_t count) {
        constexpr std::size_t Ahead = 64;
        const std::vector<std::uint64_t>& a = Before;
        std::size_t j = 0;
        while (j < count) {
            const std::uint64_t here = RawPair(recs[j]);
            if (At < a.size() && a[At] == here) {
                ++At, ++j;
                continue;
            }
            if (At == a.size()) {
                Users.Add(recs[j++].UserId);
                continue;
            }
            bool found = false;
            for (std::size_t d = 1; d <= Ahead && !found; ++d) {
                if (At + d < a.size() && a[At + d] == here) {
                    for (; d > 0; --d)
                        Users.Add(UserOf(a[At++]));
                    found = true;
                } else if (j + d < count && RawPair(recs[j + d]) == a[At]) {
                    for (; d > 0; --d)
                        Users.Add(recs[j++].UserId);
                    found = true;
                }
            }
            if (!found) {
                Users.Add(UserOf(a[At++]));
                Users.Add(recs[j++].UserId);
            }
        }
    }
    // The records before that the file after did not reach.
    void Finish() {
        for (; At < Before.size(); ++At)
            Users.Add(UserOf(Before[At]));
    }

private:
    const std::vector<std::uint64_t>& Before;
    TWantedIds& Users;
    std::size_t At = 0; // the next record before
};

} // namespace

TStatus ReadPairsToCompare(const TDatabaseFiles& beforeFiles, const TDatabaseFiles& afterFiles,
                           const std::vector<bool>& users, const std::vector<bool>& groups,
                           TRightsSnapshot& before, TRightsSnapshot& after) {
    TWantedIds wanted(users);
    const TWantedIds groupsWanted(groups);
    const auto keep = [&](std::vector<TSnapshotPair>& pairs, std::int32_t group,
                          std::int32_t user) {
        if (wanted.Has(user)) pairs.push_back({group, user, 1});
    };
    // The file before is held as its pairs; the file after is walked along them in a first
    // pass and gives the pairs it keeps in a second, under the same hold, once the walk has
    // found every user whose pairs are kept.
    std::vector<std::uint64_t> raw;
    TStatus read = ReadRawPairs(beforeFiles.Members, groupsWanted, wanted, raw);
    TPairWalk walk(raw, wanted);
    std::vector<TSnapshotPair>& kept = after.Pairs;
    kept.clear();
    if (read.Ok())
        read = ScanRecordsInPasses<TMemberRec>(
            afterFiles.Members, 2,
            [&](int pass, const TMemberRec* recs, std::int32_t count, std::int32_t) {
                if (pass == 0) {
                    for (std::int32_t k = 0; k < count; ++k)
                        if (groupsWanted.Has(recs[k].GroupId)) wanted.Add(recs[k].UserId);
                    walk.Walk(recs, static_cast<std::size_t>(count));
                    return false;
                }
                for (std::int32_t k = 0; k < count; ++k)
                    keep(kept, recs[k].GroupId, recs[k].UserId);
                return false;
            },
            [&](int) {
                walk.Finish();
                return true;
            });
    if (!read.Ok()) {
        before = TRightsSnapshot{};
        after = TRightsSnapshot{};
        return read;
    }
    // A file after without records had no pass to end the walk.
    walk.Finish();
    before.Pairs.clear();
    for (const std::uint64_t p : raw)
        keep(before.Pairs, GroupOf(p), UserOf(p));
    raw = {};
    for (TRightsSnapshot* snapshot : {&before, &after}) {
        JoinPairs(snapshot->Pairs);
        snapshot->IndexPairs();
    }
    return read;
}
