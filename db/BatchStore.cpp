#include "db/BatchStore.h"

#include "db/FileNames.h"
#include "db/Membership.h"
#include "db/RecordKinds.h"
#include "db/RecordScan.h"
#include "db/Recovery.h"
#include "io/LockWait.h"
#include "io/OsName.h"
#include "platform/File.h"
#include "time/Clock.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <unordered_map>
#include <utility>

namespace {

std::uint64_t PairKey(std::int32_t groupId, std::int32_t userId) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(groupId)) << 32 |
           static_cast<std::uint32_t>(userId);
}

template <class TRec> std::vector<std::uint8_t> ImageOf(const TRec& rec) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&rec);
    return std::vector<std::uint8_t>(p, p + sizeof rec);
}

// One file as the batch holds it: alone through a change, or shared through a reader.
struct THeld {
    TBatchHold Hold = TBatchHold::bhNone;
    std::unique_ptr<TFileChange> Change;
    TRecFile Reader;
    std::int32_t Records = 0; // whole records at the open

    // Takes the hold and hands every record to Visit(recs, count, first).
    template <class TRec, class TSized, class TVisit>
    TStatus Open(TBatchHold hold, TSized sized, TVisit visit) {
        using TKind = TRecordKind<TRec>;
        Hold = hold;
        if (hold == TBatchHold::bhChange) {
            Change = std::make_unique<TFileChange>(TKind::FileName(), sizeof(TRec));
            if (!Change->Open(true, TKind::CreateMode)) return Change->Status();
            Records = Change->Records();
            sized(Records);
            if (!Change->Scan<TRec>([&](const TRec* recs, std::int32_t count, std::int32_t first) {
                    visit(recs, count, first);
                    return false;
                }))
                return Change->Status();
            return {};
        }
        if (hold != TBatchHold::bhRead) return {};
        bool missing = false;
        if (!OpenForReading(Reader, TKind::FileName(), missing))
            return missing ? TStatus{}
                           : TStatus::ReadFailed(OsName(TKind::FileName()), Reader.Status());
        const std::int64_t size = Reader.ByteSize();
        if (Reader.Status() != 0) return Reader.Result();
        Records = WholeRecords(size, sizeof(TRec));
        sized(Records);
        const std::int32_t room = std::max(1, std::min(Records, BlockRecords<TRec>));
        TAlignedBlock block(static_cast<std::size_t>(room) * sizeof(TRec));
        if (!block.Ok()) return TStatus::ReadFailed(OsName(TKind::FileName()), ENOMEM);
        if (!ReadBlocks(Reader, sizeof(TRec), Records, block.Data(), room,
                        [&](std::int32_t count, std::int32_t first) {
                            visit(block.As<TRec>(), count, first);
                            return false;
                        }))
            return TStatus::ReadFailed(OsName(TKind::FileName()), Reader.Status());
        return {};
    }
    void Close() {
        Change.reset(); // a change not finished is put back
        if (Reader.IsOpen()) Reader.Close();
    }
};

} // namespace

// Records to write, by id: their images side by side in one arena (a batch of adds writes
// thousands), looked up by a hash of the ids.
class TPending {
public:
    explicit TPending(std::size_t recSize = 0) : RecSize(recSize) {}
    void SetSize(std::size_t recSize) { RecSize = recSize; }
    // Room for Count records without moving the ones already there (memory only taken as
    // it is used).
    void Expect(std::size_t count) {
        Arena.reserve(count * RecSize);
        At.reserve(count);
    }
    bool Empty() const { return At.empty(); }
    const std::uint8_t* Find(std::int32_t id) const {
        const auto it = At.find(id);
        return it == At.end() ? nullptr : Arena.data() + it->second;
    }
    void Put(std::int32_t id, const std::uint8_t* image) {
        const auto [it, added] = At.try_emplace(id, Arena.size());
        if (added) Arena.resize(Arena.size() + RecSize);
        std::memcpy(Arena.data() + it->second, image, RecSize);
    }
    std::size_t Size() const { return RecSize; }
    // The ids in ascending order.
    std::vector<std::int32_t> Ids() const {
        std::vector<std::int32_t> ids;
        ids.reserve(At.size());
        for (const auto& [id, at] : At)
            ids.push_back(id);
        std::sort(ids.begin(), ids.end());
        return ids;
    }

private:
    std::size_t RecSize;
    std::vector<std::uint8_t> Arena;
    std::unordered_map<std::int32_t, std::size_t> At;
};

// A name of at most 8 bytes as a key: its bytes and its length.
struct TNameKey {
    std::uint64_t Bytes = 0;
    std::uint8_t Length = 0;
    explicit TNameKey(std::string_view name) : Length(static_cast<std::uint8_t>(name.size())) {
        std::memcpy(&Bytes, name.data(), std::min<std::size_t>(name.size(), 8));
    }
    TNameKey(std::uint64_t bytes, std::uint8_t length) : Bytes(bytes), Length(length) {}
    bool operator==(const TNameKey&) const = default;
};

// Each name once, with the first record of it, in one table of open addressing: a batch
// looks names up thousands of times, and a table of nodes costs a miss of the cache more
// for each. A name and its record share a slot of 16 bytes, so that a look-up reads one line
// of the cache.
class TNameTable {
public:
    // Room for Count names.
    void Expect(std::size_t count) {
        if (count * 10 > Slots.size() * 7) Grow(count);
    }
    // The first record of Key; -1 while no record has it (the key stays, names come back).
    std::int32_t Find(const TNameKey& key) const {
        if (Slots.empty()) return -1;
        for (std::size_t at = SlotOf(key); Slots[at].First != Empty; at = (at + 1) & Mask)
            if (Slots[at].Holds(key)) return Slots[at].First;
        return -1;
    }
    // The first record of Key, to be changed; -1 for a key that was not there.
    std::int32_t& At(const TNameKey& key) {
        if ((Filled + 1) * 10 > Slots.size() * 7) Grow(Filled * 2 + 1);
        std::size_t at = SlotOf(key);
        while (Slots[at].First != Empty && !Slots[at].Holds(key))
            at = (at + 1) & Mask;
        if (Slots[at].First == Empty) {
            Slots[at] = {key.Bytes, -1, key.Length};
            ++Filled;
        }
        return Slots[at].First;
    }

private:
    static constexpr std::int32_t Empty = -2;
    struct TSlot {
        std::uint64_t Bytes = 0;
        std::int32_t First = Empty;
        std::uint8_t Length = 0;
        bool Holds(const TNameKey& key) const { return Bytes == key.Bytes && Length == key.Length; }
    };
    std::size_t SlotOf(const TNameKey& key) const {
        return static_cast<std::size_t>(((key.Bytes ^ key.Length) * 0x9E3779B97F4A7C15u) >> 17) &
               Mask;
    }
    // Room for Count names, at most 7 slots in 10 taken.
    void Grow(std::size_t count) {
        std::size_t size = 16;
        while (size * 7 < count * 10)
            size *= 2;
        std::vector<TSlot> slots(size);
        Mask = size - 1;
        for (const TSlot& from : Slots) {
            if (from.First == Empty) continue;
            std::size_t to = SlotOf(TNameKey(from.Bytes, from.Length));
            while (slots[to].First != Empty)
                to = (to + 1) & Mask;
            slots[to] = from;
        }
        Slots.swap(slots);
    }
    std::vector<TSlot> Slots;
    std::size_t Mask = 0, Filled = 0;
};

struct TBatchStore::TNamed {
    THeld File;
    std::size_t RecSize = 0;
    std::vector<ShortStr<8>> Names;
    std::vector<std::uint8_t> Flags;
    // The records of each name as a list in ascending order: the first one by name, then
    // each record's next of the same name (-1 at the end). Names are nearly always unique.
    TNameTable FirstOf;
    std::vector<std::int32_t> NextSame;
    std::set<std::int32_t> Deleted;
    TPending Pending;

    void Link(std::int32_t id) {
        std::int32_t* at = &FirstOf.At(TNameKey(Names[static_cast<std::size_t>(id)].View()));
        while (*at >= 0 && *at < id)
            at = &NextSame[static_cast<std::size_t>(*at)];
        NextSame[static_cast<std::size_t>(id)] = *at;
        *at = id;
    }
    void Unlink(std::int32_t id) {
        std::int32_t* at = &FirstOf.At(TNameKey(Names[static_cast<std::size_t>(id)].View()));
        while (*at != id)
            at = &NextSame[static_cast<std::size_t>(*at)];
        *at = NextSame[static_cast<std::size_t>(id)];
    }
    // Room for Count records read and as many added as Adds.
    void Expect(std::int32_t count, std::size_t adds) {
        const auto n = static_cast<std::size_t>(count) + adds;
        Names.reserve(n);
        Flags.reserve(n);
        NextSame.reserve(n);
        FirstOf.Expect(n);
    }
    void Add(const ShortStr<8>& name, std::uint8_t flags) {
        const auto id = static_cast<std::int32_t>(Names.size());
        Names.push_back(name);
        Flags.push_back(flags);
        NextSame.push_back(-1);
        Link(id);
        if (IsDeleted(flags)) Deleted.insert(id);
    }
    // Record Id now holds Name and Flags.
    void Rename(std::int32_t id, const ShortStr<8>& name, std::uint8_t flags) {
        const auto k = static_cast<std::size_t>(id);
        if (k == Names.size()) {
            Add(name, flags);
            return;
        }
        Unlink(id);
        Names[k] = name;
        NextSame[k] = -1;
        Link(id);
        SetFlags(id, flags);
    }
    void SetFlags(std::int32_t id, std::uint8_t flags) {
        Flags[static_cast<std::size_t>(id)] = flags;
        if (IsDeleted(flags))
            Deleted.insert(id);
        else
            Deleted.erase(id);
    }
    std::int32_t First(std::string_view name) const {
        if (name.size() > 8) return -1; // no name of a record is longer
        return FirstOf.Find(TNameKey(name));
    }
};

struct TBatchStore::TPairs {
    THeld File;
    // The pairs at the open, grouped once a line needs them (a batch of adds of users never
    // does): by a hash of the pair into about an eighth as many buckets, Starts[b] where
    // bucket b begins. That is a table of buckets in one array, made by a counting sort in
    // two passes over the pairs, and a look-up reads the line or two of its bucket; the
    // buckets are sorted only for the one walk that needs each pair once (Tie). What the
    // batch did to a pair is kept beside them, in a table of open addressing of the pairs
    // that its lines touched, each with how many of its records the open found, counted at
    // its first touch: the lines touch few pairs of a large file, and a table of every pair
    // would cost a miss of the cache for each pair the open read.
    std::vector<std::uint64_t> AtOpen;
    std::vector<std::uint32_t> Starts;
    unsigned Shift = 63;
    std::size_t ExpectAdds = 0;
    bool Indexed = false;
    static constexpr std::uint32_t Used = 1u << 29, Gone = 1u << 30, Added = 1u << 31;
    static constexpr std::uint32_t OldMask = Used - 1; // the records at the open
    // A pair and its state side by side, so that a look at a slot is one line of the cache.
    struct TSlot {
        std::uint64_t Key = 0;
        std::uint32_t State = 0; // 0: an empty slot
    };
    std::vector<TSlot> Slots;
    std::size_t Mask = 0, Filled = 0;
    bool AnyGone = false;             // some pair's records at the open go
    std::vector<TMemberRec> Appended; // the records the batch adds, in order, as written
    // The distinct groups of each user and users of each group, made when first asked for
    // (a record that takes over a deleted one's id) and kept up to date from then on.
    bool Tied = false;
    std::unordered_map<std::int32_t, std::int32_t> GroupsOfUser, UsersOfGroup;

    static std::size_t Slot(std::uint64_t key, std::size_t mask) {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> 17) & mask;
    }
    // Room for Count pairs, at most 7 slots in 10 taken.
    void Size(std::size_t count) {
        std::size_t size = 16;
        while (size * 7 < count * 10)
            size *= 2;
        std::vector<TSlot> slots(size);
        Mask = size - 1;
        for (const TSlot& from : Slots) {
            if (from.State == 0) continue;
            std::size_t to = Slot(from.Key, Mask);
            while (slots[to].State != 0)
                to = (to + 1) & Mask;
            slots[to] = from;
        }
        Slots.swap(slots);
    }
    std::size_t BucketOf(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> Shift);
    }
    void Group() {
        const std::size_t n = AtOpen.size();
        unsigned bits = 1;
        while ((std::size_t{1} << bits) < n / 8)
            ++bits;
        Shift = 64 - bits;
        Starts.assign((std::size_t{1} << bits) + 1, 0);
        for (const std::uint64_t key : AtOpen)
            ++Starts[BucketOf(key) + 1];
        for (std::size_t b = 1; b < Starts.size(); ++b)
            Starts[b] += Starts[b - 1];
        // Into a second array: moving the pairs within the one, a cycle at a time, waits for
        // each move before the next and takes three times as long.
        std::vector<std::uint32_t> next(Starts.begin(), Starts.end() - 1);
        std::vector<std::uint64_t> grouped(n);
        for (const std::uint64_t key : AtOpen)
            grouped[next[BucketOf(key)]++] = key;
        AtOpen.swap(grouped);
    }
    // How many records of Key the open found.
    std::uint32_t OldRecords(std::uint64_t key) const {
        if (AtOpen.empty()) return 0;
        const std::size_t b = BucketOf(key);
        return static_cast<std::uint32_t>(
            std::count(AtOpen.begin() + Starts[b], AtOpen.begin() + Starts[b + 1], key));
    }
    // The state of Key's slot, the slot taken for it when it has none.
    std::uint32_t& Place(std::uint64_t key) {
        if ((Filled + 1) * 10 > Slots.size() * 7) Size(Filled + 1 + ExpectAdds);
        std::size_t at = Slot(key, Mask);
        while (Slots[at].State != 0 && Slots[at].Key != key)
            at = (at + 1) & Mask;
        if (Slots[at].State == 0) {
            Slots[at].Key = key;
            Slots[at].State = Used | OldRecords(key);
            ++Filled;
        }
        return Slots[at].State;
    }
    // The state of a pair that a line touched; 0 for one that none did.
    std::uint32_t TouchedState(std::uint64_t key) const {
        if (Slots.empty()) return 0;
        for (std::size_t at = Slot(key, Mask); Slots[at].State != 0; at = (at + 1) & Mask)
            if (Slots[at].Key == key) return Slots[at].State;
        return 0;
    }
    std::uint32_t StateOf(std::uint64_t key) const {
        if (const std::uint32_t state = TouchedState(key); state != 0) return state;
        const std::uint32_t old = OldRecords(key);
        return old == 0 ? 0 : Used | old;
    }
    void Index() {
        if (Indexed) return;
        Indexed = true;
        Group();
        Size(ExpectAdds);
    }
    // The records of a pair with this state that stand now: those of the open that did not
    // go, and one the batch added.
    static std::int32_t Standing(std::uint32_t state) {
        return static_cast<std::int32_t>((state & Gone) != 0 ? 0 : state & OldMask) +
               ((state & Added) != 0 ? 1 : 0);
    }
    bool Goes(std::uint64_t key) const { return (TouchedState(key) & Gone) != 0; }
    void Tie() {
        if (Tied) return;
        Tied = true;
        // Each pair of the open once (its records side by side once its bucket is sorted),
        // as the batch left it; then those the batch added anew.
        for (std::size_t b = 0; b + 1 < Starts.size(); ++b)
            std::sort(AtOpen.begin() + Starts[b], AtOpen.begin() + Starts[b + 1]);
        for (std::size_t i = 0; i < AtOpen.size(); ++i) {
            if (i > 0 && AtOpen[i] == AtOpen[i - 1]) continue;
            const std::uint32_t touched = TouchedState(AtOpen[i]);
            if (touched == 0 || Standing(touched) > 0) Count(AtOpen[i], 1);
        }
        for (const TSlot& slot : Slots)
            if (slot.State != 0 && (slot.State & OldMask) == 0 && Standing(slot.State) > 0)
                Count(slot.Key, 1);
    }
    void Count(std::uint64_t key, std::int32_t by) {
        const auto group = static_cast<std::int32_t>(key >> 32);
        const auto user = static_cast<std::int32_t>(key & 0xFFFFFFFFu);
        if ((GroupsOfUser[user] += by) == 0) GroupsOfUser.erase(user);
        if ((UsersOfGroup[group] += by) == 0) UsersOfGroup.erase(group);
    }
    static std::int32_t Of(const std::unordered_map<std::int32_t, std::int32_t>& m,
                           std::int32_t id) {
        const auto it = m.find(id);
        return it == m.end() ? 0 : it->second;
    }
};

struct TBatchStore::TShares {
    THeld File;
    std::vector<std::int32_t> Owner, Group;
    std::vector<std::uint8_t> Flags;
    TPending Pending{sizeof(TShareRec)};
};

TBatchStore::TBatchStore()
    : Users(std::make_unique<TNamed>()), Groups(std::make_unique<TNamed>()),
      Pairs(std::make_unique<TPairs>()), Shares(std::make_unique<TShares>()) {
    Users->RecSize = sizeof(TUserRec);
    Users->Pending.SetSize(sizeof(TUserRec));
    Groups->RecSize = sizeof(TGroupRec);
    Groups->Pending.SetSize(sizeof(TGroupRec));
}

TBatchStore::~TBatchStore() {
    // The files' changes are put back first, while the super-journal stands.
    Users->File.Close();
    Groups->File.Close();
    Pairs->File.Close();
    Shares->File.Close();
    Super.Discard();
}

TStatus TBatchStore::Open(TBatchHolds holds, bool dryRun) {
    KeepLog = dryRun;
    if (dryRun) { // nothing will be written: every file is only read, none created
        for (TBatchHold* h : {&holds.Users, &holds.Groups, &holds.Members, &holds.Shares})
            if (*h == TBatchHold::bhChange) *h = TBatchHold::bhRead;
    }
    // The names of a file that lines may add to have room for as many more as lines.
    const auto addsTo = [&](TBatchHold hold) { return hold == TBatchHold::bhChange ? Lines : 0; };
    TStatus s = Users->File.Open<TUserRec>(
        holds.Users, [&](std::int32_t records) { Users->Expect(records, addsTo(holds.Users)); },
        [&](const TUserRec* recs, std::int32_t count, std::int32_t) {
            for (std::int32_t i = 0; i < count; ++i)
                Users->Add(recs[i].UserName, recs[i].Flags);
        });
    if (s.Ok())
        s = Groups->File.Open<TGroupRec>(
            holds.Groups,
            [&](std::int32_t records) { Groups->Expect(records, addsTo(holds.Groups)); },
            [&](const TGroupRec* recs, std::int32_t count, std::int32_t) {
                for (std::int32_t i = 0; i < count; ++i)
                    Groups->Add(recs[i].GroupName, recs[i].Flags);
            });
    if (s.Ok())
        s = Pairs->File.Open<TMemberRec>(
            holds.Members,
            [&](std::int32_t records) { Pairs->AtOpen.reserve(static_cast<std::size_t>(records)); },
            [&](const TMemberRec* recs, std::int32_t count, std::int32_t) {
                for (std::int32_t i = 0; i < count; ++i)
                    Pairs->AtOpen.push_back(PairKey(recs[i].GroupId, recs[i].UserId));
            });
    if (s.Ok())
        s = Shares->File.Open<TShareRec>(
            holds.Shares, [](std::int32_t) {},
            [&](const TShareRec* recs, std::int32_t count, std::int32_t) {
                for (std::int32_t i = 0; i < count; ++i) {
                    Shares->Owner.push_back(recs[i].OwnerId);
                    Shares->Group.push_back(recs[i].GroupId);
                    Shares->Flags.push_back(recs[i].Flags);
                }
            });
    if (!s.Ok()) {
        Users->File.Close();
        Groups->File.Close();
        Pairs->File.Close();
        Shares->File.Close();
        return s;
    }
    if (Users->File.Change) Users->Pending.Expect(Lines);
    if (Groups->File.Change) Groups->Pending.Expect(Lines);
    if (Shares->File.Change) Shares->Pending.Expect(Lines);
    if (Pairs->File.Change) {
        Pairs->ExpectAdds = Lines;
        Pairs->Appended.reserve(Lines);
    }
    return s;
}

void TBatchStore::Expect(std::size_t lines) {
    Lines = lines;
}

TStatus TBatchStore::FindUser(const ShortStr<255>& name, TUserBuf& buf, bool& found) {
    const std::int32_t id = Users->First(name.View());
    found = id >= 0;
    if (found) return ReadUser(id, buf, found);
    return {};
}

TStatus TBatchStore::FindGroup(const ShortStr<255>& name, TGroupBuf& buf, bool& found) {
    const std::int32_t id = Groups->First(name.View());
    found = id >= 0;
    if (found) return ReadGroup(id, buf, found);
    return {};
}

TStatus TBatchStore::ReadUser(std::int32_t id, TUserBuf& buf, bool& found) {
    found = id >= 0 && static_cast<std::size_t>(id) < Users->Names.size();
    if (!found) return {};
    // Only what the store knows of it; the rest of Buf stays as it is (see the interface).
    buf.UserName = Users->Names[static_cast<std::size_t>(id)];
    buf.Flags = Users->Flags[static_cast<std::size_t>(id)];
    buf.Id = id;
    return {};
}

TStatus TBatchStore::ReadGroup(std::int32_t id, TGroupBuf& buf, bool& found) {
    found = id >= 0 && static_cast<std::size_t>(id) < Groups->Names.size();
    if (!found) return {};
    buf.GroupName = Groups->Names[static_cast<std::size_t>(id)];
    buf.Flags = Groups->Flags[static_cast<std::size_t>(id)];
    buf.Id = id;
    return {};
}

TRecordTies TBatchStore::TiesOf(bool user, std::int32_t id) const {
    TRecordTies ties;
    Pairs->Index();
    Pairs->Tie();
    ties.Memberships = TPairs::Of(user ? Pairs->GroupsOfUser : Pairs->UsersOfGroup, id);
    const std::vector<std::int32_t>& named = user ? Shares->Owner : Shares->Group;
    for (std::size_t s = 0; s < named.size(); ++s)
        if (named[s] == id && !IsDeleted(Shares->Flags[s])) ++ties.Shares;
    return ties;
}

// The record as the file had it at the open.
TStatus TBatchStore::ReadOld(TMarkedFile file, std::int32_t id, void* rec, std::size_t size) {
    THeld& held = file == TMarkedFile::mfUsers    ? Users->File
                  : file == TMarkedFile::mfGroups ? Groups->File
                                                  : Shares->File;
    const std::int64_t at = static_cast<std::int64_t>(id) * static_cast<std::int64_t>(size);
    if (held.Change) {
        if (!held.Change->ReadBytes(at, rec, size)) return held.Change->Status();
        return {};
    }
    // Held shared (a dry run): read through the reader.
    held.Reader.Seek(static_cast<std::int32_t>(at));
    auto count = static_cast<std::int32_t>(size);
    if (held.Reader.Status() != 0 || !held.Reader.ReadBlock(rec, count) ||
        count != static_cast<std::int32_t>(size))
        return held.Reader.Status() != 0 ? held.Reader.Result() : TStatus::ReadFailed("", EIO);
    return {};
}

template <class TRec>
TStatus TBatchStore::PutNamed(TNamed& named, const TRec& rec, std::int32_t& id, TPlacement& how,
                              TRecordTies& ties, bool user) {
    ties = {};
    const ShortStr<8>& name = *reinterpret_cast<const ShortStr<8>*>(&rec);
    const std::int32_t same = named.First(name.View());
    const std::int32_t free = named.Deleted.empty() ? -1 : *named.Deleted.begin();
    how = same >= 0   ? TPlacement::plUpdated
          : free >= 0 ? TPlacement::plReused
                      : TPlacement::plAppended;
    id = same >= 0 ? same : free >= 0 ? free : static_cast<std::int32_t>(named.Names.size());
    if (how == TPlacement::plReused) ties = TiesOf(user, id);

    TBatchChange change;
    change.File = user ? TMarkedFile::mfUsers : TMarkedFile::mfGroups;
    change.Id = id;
    change.Appended = how == TPlacement::plAppended;
    if (KeepLog) {
        if (const std::uint8_t* p = named.Pending.Find(id)) {
            change.Old.assign(p, p + sizeof(TRec));
        } else if (id < named.File.Records) {
            change.Old.resize(sizeof(TRec));
            if (TStatus s = ReadOld(change.File, id, change.Old.data(), sizeof(TRec)); !s.Ok())
                return s;
        }
        change.New = ImageOf(rec);
        Log.push_back(std::move(change));
    }
    named.Pending.Put(id, reinterpret_cast<const std::uint8_t*>(&rec));
    named.Rename(id, name, rec.Flags);
    return {};
}

TStatus TBatchStore::PutUser(const TUserRec& rec, std::int32_t& id, TPlacement& how,
                             TRecordTies& ties) {
    return PutNamed(*Users, rec, id, how, ties, true);
}

TStatus TBatchStore::PutGroup(const TGroupRec& rec, std::int32_t& id, TPlacement& how,
                              TRecordTies& ties) {
    return PutNamed(*Groups, rec, id, how, ties, false);
}

TStatus TBatchStore::AppendShare(const TShareRec& rec, std::int32_t& id) {
    id = static_cast<std::int32_t>(Shares->Owner.size());
    Shares->Owner.push_back(rec.OwnerId);
    Shares->Group.push_back(rec.GroupId);
    Shares->Flags.push_back(rec.Flags);
    Shares->Pending.Put(id, reinterpret_cast<const std::uint8_t*>(&rec));
    if (!KeepLog) return {};
    TBatchChange change;
    change.File = TMarkedFile::mfShares;
    change.Id = id;
    change.Appended = true;
    change.New = ImageOf(rec);
    Log.push_back(std::move(change));
    return {};
}

TStatus TBatchStore::AddPair(std::int32_t groupId, std::int32_t userId, bool& added) {
    Pairs->Index();
    const std::uint64_t key = PairKey(groupId, userId);
    std::uint32_t& state = Pairs->Place(key);
    added = TPairs::Standing(state) == 0;
    if (!added) return {};
    state |= TPairs::Added;
    TMemberRec& rec = Pairs->Appended.emplace_back();
    rec.GroupId = groupId;
    rec.UserId = userId;
    if (Pairs->Tied) Pairs->Count(key, 1);
    if (!KeepLog) return {};
    TBatchChange change;
    change.Kind = TBatchChange::TKind::ckPairAdded;
    change.GroupId = groupId;
    change.UserId = userId;
    change.Records = 1;
    Log.push_back(std::move(change));
    return {};
}

TStatus TBatchStore::RemovePair(std::int32_t groupId, std::int32_t userId, bool& found) {
    Pairs->Index();
    const std::uint64_t key = PairKey(groupId, userId);
    const std::int32_t records = TPairs::Standing(Pairs->StateOf(key));
    found = records > 0;
    if (!found) return {};
    std::uint32_t& state = Pairs->Place(key);
    if (Pairs->Tied) Pairs->Count(key, -1);
    state = (state | TPairs::Gone) & ~TPairs::Added;
    Pairs->AnyGone = true;
    std::erase_if(Pairs->Appended,
                  [&](const TMemberRec& r) { return r.GroupId == groupId && r.UserId == userId; });
    if (!KeepLog) return {};
    TBatchChange change;
    change.Kind = TBatchChange::TKind::ckPairRemoved;
    change.GroupId = groupId;
    change.UserId = userId;
    change.Records = records;
    Log.push_back(std::move(change));
    return {};
}

TStatus TBatchStore::ChangePassword(const ShortStr<255>& name, std::string_view password,
                                    std::int32_t& id, TPasswordChange& outcome) {
    id = Users->First(name.View());
    outcome = id < 0                                                  ? TPasswordChange::pcNoUser
              : IsDeleted(Users->Flags[static_cast<std::size_t>(id)]) ? TPasswordChange::pcDeleted
                                                                      : TPasswordChange::pcChanged;
    if (outcome != TPasswordChange::pcChanged) return {};
    TUserRec rec;
    if (const std::uint8_t* p = Users->Pending.Find(id)) {
        std::memcpy(&rec, p, sizeof rec);
    } else if (TStatus s = ReadOld(TMarkedFile::mfUsers, id, &rec, sizeof rec); !s.Ok()) {
        return s;
    }
    TBatchChange change;
    if (KeepLog) {
        change.File = TMarkedFile::mfUsers;
        change.Id = id;
        change.Old = ImageOf(rec);
    }
    ReplacePassword(rec, password);
    Users->Pending.Put(id, reinterpret_cast<const std::uint8_t*>(&rec));
    if (KeepLog) {
        change.New = ImageOf(rec);
        Log.push_back(std::move(change));
    }
    return {};
}

TStatus TBatchStore::MarkDeleted(TMarkedFile file, std::int32_t id, bool& found, bool& wasDeleted) {
    found = wasDeleted = false;
    const bool share = file == TMarkedFile::mfShares;
    TNamed* named = file == TMarkedFile::mfUsers ? Users.get() : Groups.get();
    std::vector<std::uint8_t>& flags = share ? Shares->Flags : named->Flags;
    auto& pending = share ? Shares->Pending : named->Pending;
    const std::int32_t records = share ? Shares->File.Records : named->File.Records;
    const std::size_t size = share ? sizeof(TShareRec) : named->RecSize;
    found = id >= 0 && static_cast<std::size_t>(id) < flags.size();
    if (!found) return {};
    wasDeleted = IsDeleted(flags[static_cast<std::size_t>(id)]);
    if (wasDeleted) return {};
    TBatchChange change;
    change.File = file;
    change.Id = id;
    if (const std::uint8_t* p = pending.Find(id)) {
        change.Old.assign(p, p + size);
    } else {
        change.Old.resize(size);
        if (id < records) {
            if (TStatus s = ReadOld(file, id, change.Old.data(), size); !s.Ok()) return s;
        }
    }
    change.New = change.Old;
    change.New.back() = static_cast<std::uint8_t>(change.New.back() | FlagDeleted);
    pending.Put(id, change.New.data());
    if (share)
        flags[static_cast<std::size_t>(id)] = change.New.back();
    else
        named->SetFlags(id, change.New.back());
    if (KeepLog) Log.push_back(std::move(change));
    return {};
}

namespace {

// Visit(offset, ids from, ids to) for each run of records with consecutive ids: a batch of
// adds writes its appended records as one piece, and a journal keeps one range for them.
template <class TVisit> bool ForEachRun(const TPending& recs, TVisit visit) {
    const std::vector<std::int32_t> ids = recs.Ids();
    for (std::size_t i = 0; i < ids.size();) {
        std::size_t end = i + 1;
        while (end < ids.size() && ids[end] == ids[end - 1] + 1)
            ++end;
        const auto offset =
            static_cast<std::int64_t>(ids[i]) * static_cast<std::int64_t>(recs.Size());
        if (!visit(offset, ids.data() + i, ids.data() + end)) return false;
        i = end;
    }
    return true;
}

// The records of a file of users, groups or shares that the batch writes: each run
// protected, then (after every journal is sealed) written.
bool ProtectRecords(TFileChange& c, const TPending& recs) {
    return ForEachRun(
        recs, [&](std::int64_t offset, const std::int32_t* from, const std::int32_t* to) {
            return c.Protect(offset, static_cast<std::int64_t>(recs.Size()) * (to - from));
        });
}

bool WriteRecords(TFileChange& c, const TPending& recs) {
    std::vector<std::uint8_t> run;
    const auto write = [&](std::int64_t offset, const std::int32_t* from, const std::int32_t* to) {
        // Appended records lie in the arena in their order already: written from there.
        const std::uint8_t* first = recs.Find(*from);
        bool inOrder = true;
        for (const std::int32_t* id = from; id != to && inOrder; ++id)
            inOrder = recs.Find(*id) == first + static_cast<std::size_t>(id - from) * recs.Size();
        const auto count = static_cast<std::size_t>(to - from);
        if (inOrder) return c.Write(offset, first, count * recs.Size());
        run.clear();
        for (const std::int32_t* id = from; id != to; ++id) {
            const std::uint8_t* image = recs.Find(*id);
            run.insert(run.end(), image, image + recs.Size());
        }
        return c.Write(offset, run.data(), run.size());
    };
    return ForEachRun(recs, write);
}

} // namespace

// The super-journal made; one that stands in its way is removed when stale, waited for while
// another batch commits (as long as the process's lock wait allows), and otherwise reported.
TStatus TBatchStore::BeginSuperJournal(const std::string& path) {
    bool waiting = false;
    std::int32_t start = 0;
    for (;;) {
        TStatus s = Super.Begin(path);
        if (s.Error != EEXIST) return s;
        bool gone = false;
        if (TStatus r = RemoveStaleBatchJournal(gone); !r.Ok()) return r;
        if (gone) continue;
        if (!waiting) {
            waiting = true;
            start = Clock.Now();
        }
        if (Clock.Elapsed(start) > LockWait().LimitMs)
            return TStatus::WriteFailed(path, EWOULDBLOCK);
        Clock.Sleep(10);
    }
}

TStatus TBatchStore::Commit() {
    TFileChange* users = Users->Pending.Empty() ? nullptr : Users->File.Change.get();
    TFileChange* groups = Groups->Pending.Empty() ? nullptr : Groups->File.Change.get();
    TFileChange* shares = Shares->Pending.Empty() ? nullptr : Shares->File.Change.get();
    TFileChange* pairs =
        !Pairs->AnyGone && Pairs->Appended.empty() ? nullptr : Pairs->File.Change.get();
    std::vector<TFileChange*> changed;
    for (TFileChange* c : {users, groups, pairs, shares})
        if (c != nullptr) changed.push_back(c);
    const auto letGo = [&] {
        Users->File.Close();
        Groups->File.Close();
        Pairs->File.Close();
        Shares->File.Close();
    };
    if (changed.empty()) {
        letGo(); // nothing written: each hold lets go with its file as it was
        return {};
    }
    const auto failed = [&](TFileChange* c) { return c->Status(); };

    std::string superPath;
    if (TStatus s = BatchJournalPath(superPath); !s.Ok()) return s;
    if (TStatus s = BeginSuperJournal(superPath); !s.Ok()) return s;
    for (TFileChange* c : changed)
        c->SetSuperJournal(&Super);

    // The memberships: the first record that goes, found in one more pass under the hold;
    // everything from there on is rewritten, the pairs that the batch added after it.
    std::int32_t from = Pairs->File.Records;
    const auto goes = [&](const TMemberRec& r) {
        return Pairs->Goes(PairKey(r.GroupId, r.UserId));
    };
    if (pairs != nullptr && Pairs->AnyGone) {
        if (!pairs->Scan<TMemberRec>(
                [&](const TMemberRec* recs, std::int32_t count, std::int32_t first) {
                    const TMemberRec* hit = std::find_if(recs, recs + count, goes);
                    if (hit == recs + count) return false;
                    from = first + static_cast<std::int32_t>(hit - recs);
                    return true;
                }))
            return failed(pairs);
    }
    const std::int64_t pairsFrom =
        static_cast<std::int64_t>(from) * static_cast<std::int64_t>(sizeof(TMemberRec));

    // Every journal on the device before any file is touched.
    if ((users && !ProtectRecords(*users, Users->Pending)) ||
        (groups && !ProtectRecords(*groups, Groups->Pending)) ||
        (shares && !ProtectRecords(*shares, Shares->Pending)))
        return users && !users->Status().Ok()     ? failed(users)
               : groups && !groups->Status().Ok() ? failed(groups)
                                                  : failed(shares);
    if (pairs && !pairs->Protect(pairsFrom, std::max<std::int64_t>(pairs->Bytes() - pairsFrom, 0)))
        return failed(pairs);
    for (TFileChange* c : changed)
        if (!c->SealJournal()) return failed(c);

    if (users && !WriteRecords(*users, Users->Pending)) return failed(users);
    if (groups && !WriteRecords(*groups, Groups->Pending)) return failed(groups);
    if (pairs) {
        std::int64_t written = pairsFrom;
        if (Pairs->AnyGone && !CompactPairs(*pairs, from, goes, written)) return failed(pairs);
        const std::size_t bytes = Pairs->Appended.size() * sizeof(TMemberRec);
        if (bytes > 0 && !pairs->Write(written, Pairs->Appended.data(), bytes))
            return failed(pairs);
        written += static_cast<std::int64_t>(bytes);
        if (written < pairs->Bytes() && Pairs->AnyGone && !pairs->Cut(written))
            return failed(pairs);
    }
    if (shares && !WriteRecords(*shares, Shares->Pending)) return failed(shares);

    for (TFileChange* c : changed)
        if (!c->SyncChange()) return failed(c);
    // The one act that commits every file.
    if (TStatus s = Super.Remove(); !s.Ok()) return s;
    for (TFileChange* c : changed)
        c->Finish();
    letGo();
    return {};
}
