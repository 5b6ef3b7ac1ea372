#include "db/Consistency.h"

#include "db/FileNames.h"
#include "db/NameTable.h"
#include "db/PairSlices.h"
#include "db/RecordKinds.h"
#include "db/RecordScan.h"
#include "io/OsName.h"
#include "platform/FilePermissions.h"
#include "platform/HugePages.h"
#include "text/NormalPath.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string_view>
#include <tuple>
#include <unordered_map>

namespace {

bool HasControl(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto b = static_cast<std::uint8_t>(c);
        return b < 32 || b == 127;
    });
}

template <std::size_t N> bool LengthAbove(const ShortStr<N>& s) {
    return s.Len > N;
}

// The membership pairs that stand more than once, with their first record and how often
// they stand, in memory that follows the pairs and not the copies: three passes over the
// file under one hold. The first two sort each user's group ids into one slice
// (db/PairSlices.h), which tells of the repeated pairs. The third pass finds the first
// record of each of them (they are few, and each is a finding). Pairs whose user or group
// has no record are set aside and sorted; they are few, and each is a finding already.
class TRepeatedPairs {
public:
    static constexpr int Passes = 3;

    TRepeatedPairs(std::int32_t users, std::int32_t groups) : Users(users), Groups(groups) {}

    // Takes a block of records of the given pass in file order, the first of them record
    // First; Records is the file's number of records. In the first pass, NotLive(user,
    // group, record) also hears of each record for which Live(user, group) is false: a pair
    // whose user and group are both live (which means that their ids are counted) is all
    // that nearly every record needs to be told apart, in the one loop over the block.
    template <class TLive, class TNotLive>
    void Add(int pass, const TMemberRec* recs, std::int32_t count, std::int32_t first,
             std::int32_t records, TLive live, TNotLive notLive) {
        const auto known = [this](std::int32_t u, std::int32_t g) {
            return static_cast<std::uint32_t>(u) < static_cast<std::uint32_t>(Users) &&
                   static_cast<std::uint32_t>(g) < static_cast<std::uint32_t>(Groups);
        };
        if (pass == 0) {
            if (first == 0) Slices.emplace(Users, Groups, records);
            TPairSlices& slices = *Slices;
            for (std::int32_t i = 0; i < count; ++i) {
                const std::int32_t u = recs[i].UserId, g = recs[i].GroupId;
                if (live(u, g)) [[likely]] {
                    slices.Count(u);
                    continue;
                }
                notLive(u, g, first + i);
                if (known(u, g))
                    slices.Count(u);
                else
                    Unknown.push_back({u, g, first + i});
            }
        } else if (pass == 1) {
            if (first == 0) Slices->Slices();
            TPairSlices& slices = *Slices;
            for (std::int32_t i = 0; i < count; ++i) {
                const std::int32_t u = recs[i].UserId, g = recs[i].GroupId;
                if (known(u, g)) slices.Place(u, g);
            }
        } else {
            if (first == 0 && !Found) FindRepeated();
            for (std::int32_t i = 0; i < count; ++i) {
                const std::int32_t u = recs[i].UserId, g = recs[i].GroupId;
                if (MayRepeat(u) && known(u, g) && HasRepeat[static_cast<std::size_t>(u)])
                    [[unlikely]]
                    NoteFirst(u, g, first + i);
            }
        }
    }

    // Whether a pass is needed: the third only to find the first records of repeated pairs.
    bool Wanted(int pass) {
        if (pass < 2) return true;
        FindRepeated();
        return !Repeated.empty();
    }

    // Lets go of the slices; the repeated pairs stay.
    void Release() {
        if (!Found) FindRepeated(); // a file too short for the third pass
    }

    // Visit(user, group, first record, count) for each pair that stands more than once.
    template <class TVisit> void ForRepeated(TVisit visit) {
        Release();
        for (std::size_t k = 0; k < Repeated.size(); ++k)
            visit(Repeated[k].User, Repeated[k].Group, Repeated[k].Record, Counts[k]);
        std::sort(Unknown.begin(), Unknown.end());
        for (std::size_t k = 0, next = 0; k < Unknown.size(); k = next) {
            next = k + 1;
            while (next < Unknown.size() && Unknown[next].User == Unknown[k].User &&
                   Unknown[next].Group == Unknown[k].Group)
                ++next;
            if (next - k > 1)
                visit(Unknown[k].User, Unknown[k].Group, Unknown[k].Record,
                      static_cast<std::int32_t>(next - k));
        }
    }

private:
    struct TPair {
        std::int32_t User, Group, Record;
        bool operator<(const TPair& o) const {
            return std::tie(User, Group, Record) < std::tie(o.User, o.Group, o.Record);
        }
    };

    // Whether User may have a repeated pair: false for nearly every user, from a bit per
    // user id modulo the filter's size, which stays in the first cache where a bit per user
    // would not.
    static constexpr std::uint32_t FilterBits = 1u << 16;
    bool MayRepeat(std::int32_t user) const {
        const std::uint32_t bit = static_cast<std::uint32_t>(user) & (FilterBits - 1);
        return (Filter[bit >> 6] >> (bit & 63) & 1) != 0;
    }

    // Record is the pair's first when it is repeated and none was seen before.
    void NoteFirst(std::int32_t u, std::int32_t g, std::int32_t record) {
        const auto user = static_cast<std::size_t>(u);
        const auto end = Repeated.begin() + RepeatedFrom[user + 1];
        const auto r = std::lower_bound(Repeated.begin() + RepeatedFrom[user], end, g,
                                        [](const TPair& a, std::int32_t v) { return a.Group < v; });
        if (r != end && r->Group == g && r->Record < 0) r->Record = record;
    }

    // The repeated pairs, ascending by user and group, as the slices tell of them, and where
    // each user's begin; the slices are let go at once.
    void FindRepeated() {
        if (Found) return;
        Found = true;
        if (!Slices) return; // an empty file
        const auto users = static_cast<std::size_t>(std::max(Users, 0));
        HasRepeat.assign(users, false);
        Slices->ForRepeated([&](std::int32_t user, std::int32_t group, std::int32_t times) {
            Repeated.push_back({user, group, -1});
            Counts.push_back(times);
            HasRepeat[static_cast<std::size_t>(user)] = true;
            const std::uint32_t bit = static_cast<std::uint32_t>(user) & (FilterBits - 1);
            Filter[bit >> 6] |= std::uint64_t(1) << (bit & 63);
        });
        Slices.reset();
        if (Repeated.empty()) return;
        // A file where every user has copies asks for the pairs of a user at every record.
        RepeatedFrom.assign(users + 1, 0);
        for (const TPair& p : Repeated)
            ++RepeatedFrom[static_cast<std::size_t>(p.User) + 1];
        for (std::size_t u = 0; u < users; ++u)
            RepeatedFrom[u + 1] += RepeatedFrom[u];
    }

    std::int32_t Users, Groups;
    std::optional<TPairSlices> Slices; // sized by the file, which the first block follows
    bool Found = false;
    std::vector<bool> HasRepeat;                // per user
    std::uint64_t Filter[FilterBits / 64] = {}; // over HasRepeat, see MayRepeat
    std::vector<std::uint32_t> RepeatedFrom;    // per user: its first in Repeated
    std::vector<TPair> Repeated; // Record: its first record, once the third pass found it
    std::vector<std::int32_t> Counts;
    std::vector<TPair> Unknown;
};

// A deleted user or group that a membership or a live share still names: Other is the
// membership's group (of a user) or user (of a group), or the share. Packed into one number
// whose order is that of principal, share and other, so that the many uses a large file can
// have are sorted as plain numbers. The principal is a record's id (0 or above); the other
// may be any id a membership holds.
class TUse {
public:
    TUse(std::int32_t principal, bool share, std::int32_t other)
        : Key(std::uint64_t(static_cast<std::uint32_t>(principal)) << 33 |
              std::uint64_t(share) << 32 | (static_cast<std::uint32_t>(other) ^ 0x80000000u)) {}
    std::int32_t Principal() const { return static_cast<std::int32_t>(Key >> 33); }
    bool Share() const { return (Key >> 32 & 1) != 0; }
    std::int32_t Other() const {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(Key) ^ 0x80000000u);
    }
    auto operator<=>(const TUse& o) const = default;

private:
    std::uint64_t Key;
};

// What the checks after the name check need of a file's names: how many records, which are
// live, and the names of the deleted ones (a finding names those); the live records' names
// are let go, as a large user file would hold them for nothing.
struct TNameBook {
    std::size_t Count = 0;
    // A bit per record, set for a live one: small enough to stay in the cache while every
    // membership is looked up in it.
    std::vector<std::uint64_t> LiveBits;
    // Per 64 records (a word of LiveBits): the deleted records before them, so that a
    // deleted record's place in Deleted is found without a search (a finding for nearly
    // every membership may ask for the name of its deleted group).
    std::vector<std::uint32_t> DeletedBefore;
    std::vector<std::pair<std::int32_t, ShortStr<8>>> Deleted; // ascending by id

    explicit TNameBook(std::vector<TNameEntry>& names)
        : Count(names.size()), LiveBits((names.size() + 63) / 64), DeletedBefore(LiveBits.size()) {
        for (std::size_t k = 0; k < names.size(); ++k) {
            if ((k & 63) == 0) DeletedBefore[k >> 6] = static_cast<std::uint32_t>(Deleted.size());
            if (!names[k].Deleted)
                LiveBits[k >> 6] |= std::uint64_t(1) << (k & 63);
            else
                Deleted.emplace_back(static_cast<std::int32_t>(k), names[k].Name);
        }
        names = std::vector<TNameEntry>(); // let go of the memory, not only of the entries
    }
    TNameBook() = default;
    std::size_t size() const { return Count; }
    bool Live(std::int32_t id) const {
        const auto k = static_cast<std::uint32_t>(id);
        return k < Count && (LiveBits[k >> 6] >> (k & 63) & 1) != 0;
    }
    // The place in Deleted of deleted record Id.
    std::size_t DeletedPlace(std::int32_t id) const {
        const auto k = static_cast<std::uint32_t>(id);
        const std::uint64_t below = (std::uint64_t(1) << (k & 63)) - 1;
        return DeletedBefore[k >> 6] +
               static_cast<std::size_t>(std::popcount(~LiveBits[k >> 6] & below));
    }
    // The name of deleted record Id.
    const ShortStr<8>& DeletedName(std::int32_t id) const {
        return Deleted[DeletedPlace(id)].second;
    }
};

class TChecker {
public:
    TChecker(TFindingSink& sink, const std::vector<std::string>& undone)
        : Sink(sink), Undone(undone) {}

    TStatus Run() {
        std::vector<TNameEntry> users, groups;
        TStatus status = CheckNamed<TUserRec>(TCheckFile::cfUsers, users);
        if (status.Ok()) status = CheckNamed<TGroupRec>(TCheckFile::cfGroups, groups);
        Users = TNameBook(users);
        Groups = TNameBook(groups);
        if (status.Ok()) status = CheckMembers();
        if (status.Ok()) status = CheckShares();
        if (status.Ok()) status = CheckPermissions();
        if (!status.Ok()) return status;
        Counts.Users = static_cast<std::int32_t>(Users.size());
        Counts.Groups = static_cast<std::int32_t>(Groups.size());
        NoteMemberUses();
        AddUses(TCheckFile::cfUsers, Users, UserUses);
        AddUses(TCheckFile::cfGroups, Groups, GroupUses);
        Sink.Checked(Counts);
        HandOver();
        return status;
    }

private:
    TFindingSink& Sink;
    const std::vector<std::string>& Undone;
    TCheckCounts Counts;
    TNameBook Users, Groups;
    std::vector<TUse> UserUses, GroupUses;
    struct TMember {
        std::int32_t User, Group, Record;
    };
    std::vector<TMember> NotLiveMembers;
    struct TRepeat {
        std::int32_t Record, User, Group, Times;
    };
    std::vector<TRepeat> Repeats; // by their first record
    std::int32_t MemberRecords = 0;
    std::int64_t MemberBytes = 0;
    // The findings of each file (TCheckFile) in the order they were made, but for the
    // membership file's findings about its records: those are noted in a few bytes each
    // (NotLiveMembers, Repeats) and made only as they are handed over, one at a time, since
    // there may be one for nearly every record.
    std::vector<TFinding> Found[5];

    std::vector<TFinding>& FoundIn(TCheckFile file) {
        return Found[static_cast<std::size_t>(file)];
    }

    // Hands the findings to the sink by file, then by record; findings about one record keep
    // the order they were made in. Most come in the order of their records already, so that
    // only a file whose findings are not is sorted.
    void HandOver() {
        for (const TCheckFile file :
             {TCheckFile::cfUsers, TCheckFile::cfGroups, TCheckFile::cfMembers,
              TCheckFile::cfShares, TCheckFile::cfDirectory}) {
            if (file != TCheckFile::cfDirectory &&
                std::find(Undone.begin(), Undone.end(), CheckFileName(file).Str()) != Undone.end())
                Sink.Found(Made(file, TFindingKind::fkUndoneChange, 0));
            std::vector<TFinding>& found = FoundIn(file);
            const auto before = [](const TFinding& a, const TFinding& b) { return a.Id < b.Id; };
            if (!std::is_sorted(found.begin(), found.end(), before)) SortFindings(found);
            // The membership file's findings made so far are about the whole file (Id -1).
            for (TFinding& f : found)
                Sink.Found(std::move(f));
            found = std::vector<TFinding>(); // let go of the memory
            if (file == TCheckFile::cfMembers) HandOverMembers();
        }
    }

    // A file's findings by record; findings about one record keep the order they were made
    // in. The order is found on keys of record and index, so that each finding moves about
    // once and no comparison looks into the findings.
    static void SortFindings(std::vector<TFinding>& all) {
        std::vector<std::pair<std::uint64_t, std::uint32_t>> keys(all.size());
        for (std::size_t k = 0; k < all.size(); ++k)
            keys[k] = {static_cast<std::uint32_t>(all[k].Id) ^ 0x80000000u, // signed order
                       static_cast<std::uint32_t>(k)};
        std::sort(keys.begin(), keys.end());
        std::vector<std::uint32_t> order(all.size());
        for (std::size_t k = 0; k < all.size(); ++k)
            order[k] = keys[k].second;
        keys = decltype(keys)(); // let go of the memory before the findings move
        // Position k takes the finding at order[k]: each cycle of that permutation is
        // followed once, with one finding held aside.
        for (std::size_t start = 0; start < order.size(); ++start) {
            if (order[start] == start) continue;
            TFinding held = std::move(all[start]);
            std::size_t at = start;
            while (order[at] != start) {
                const std::size_t from = order[at];
                all[at] = std::move(all[from]);
                order[at] = static_cast<std::uint32_t>(at);
                at = from;
            }
            all[at] = std::move(held);
            order[at] = static_cast<std::uint32_t>(at);
        }
    }

    static TFinding Made(TCheckFile file, TFindingKind kind, std::int32_t id) {
        TFinding f;
        f.File = file;
        f.Kind = kind;
        f.Id = id;
        return f;
    }

    TFinding& Add(TCheckFile file, TFindingKind kind, std::int32_t id) {
        return FoundIn(file).emplace_back(Made(file, kind, id));
    }

    void AddPartial(TCheckFile file, std::int32_t records, std::size_t recSize,
                    std::int64_t bytes) {
        const std::int64_t stray =
            bytes - static_cast<std::int64_t>(records) * static_cast<std::int64_t>(recSize);
        if (stray > 0) Add(file, TFindingKind::fkPartialRecord, records).Number = stray;
    }

    // Users and groups: each record's name (and password), then the names that stand twice.
    template <class TRec> TStatus CheckNamed(TCheckFile file, std::vector<TNameEntry>& names) {
        using TKind = TRecordKind<TRec>;
        std::int64_t bytes = 0;
        const std::size_t firstFinding = FoundIn(file).size();
        const TStatus status = ScanRecords<TRec>(
            TKind::FileName(),
            [&](const TRec* recs, std::int32_t count, std::int32_t first) {
                if (first == 0)
                    names.reserve(static_cast<std::size_t>(WholeRecords(bytes, sizeof(TRec))));
                for (std::int32_t i = 0; i < count; ++i)
                    CheckRecord(file, recs[i], first + i, names);
                return false;
            },
            &bytes);
        if (!status.Ok()) return status;
        AddSameNames(file, names);
        NoteFirstOfName(FoundIn(file), firstFinding, names);
        AddPartial(file, static_cast<std::int32_t>(names.size()), sizeof(TRec), bytes);
        return status;
    }

    template <class TRec>
    void CheckRecord(TCheckFile file, const TRec& rec, std::int32_t id,
                     std::vector<TNameEntry>& names) {
        const ShortStr<8>& name = TRecordKind<TRec>::Name(rec);
        names.push_back({name, IsDeleted(rec.Flags)});
        if (LengthAbove(name)) Add(file, TFindingKind::fkNameLength, id).Number = name.Len;
        if (HasControl(name.View())) Add(file, TFindingKind::fkNameControl, id).Name = name;
        if constexpr (std::is_same_v<TRec, TUserRec>) {
            if (LengthAbove(rec.Password)) {
                TFinding& f = Add(file, TFindingKind::fkPasswordLength, id);
                f.Number = rec.Password.Len;
                f.Name = name;
            }
            if (HasControl(rec.Password.View()))
                Add(file, TFindingKind::fkPasswordControl, id).Name = name;
        }
        if (!IsDeleted(rec.Flags)) CheckEmpty(file, rec, id);
    }

    // A live record's empty name and a live user's empty password. A deleted record is left
    // out: it is no login, and adding its name again replaces its password.
    template <class TRec> void CheckEmpty(TCheckFile file, const TRec& rec, std::int32_t id) {
        const ShortStr<8>& name = TRecordKind<TRec>::Name(rec);
        if (name.Len == 0) Add(file, TFindingKind::fkNameEmpty, id);
        if constexpr (std::is_same_v<TRec, TUserRec>) {
            if (rec.Password.Len == 0) Add(file, TFindingKind::fkPasswordEmpty, id).Name = name;
        }
    }

    // Sets FirstOfName on the password findings made since First: whether adding the record's
    // name replaces this very record, which it does for a live record that no earlier record
    // of the name (deleted or not) stands before.
    static void NoteFirstOfName(std::vector<TFinding>& found, std::size_t first,
                                const std::vector<TNameEntry>& names) {
        std::vector<std::int32_t> later; // records that an earlier one of their name shadows
        for (std::size_t k = first; k < found.size(); ++k)
            if (found[k].Kind == TFindingKind::fkSameName)
                later.insert(later.end(), found[k].Ids.begin(), found[k].Ids.end());
        std::sort(later.begin(), later.end());
        for (std::size_t k = first; k < found.size(); ++k) {
            TFinding& f = found[k];
            if (f.Kind != TFindingKind::fkPasswordLength &&
                f.Kind != TFindingKind::fkPasswordControl &&
                f.Kind != TFindingKind::fkPasswordEmpty)
                continue;
            f.FirstOfName = !names[static_cast<std::size_t>(f.Id)].Deleted &&
                            !std::binary_search(later.begin(), later.end(), f.Id);
        }
    }

    // The names that stand more than once: an open-addressing table, hashed by name, holds
    // the first record of each name beside 32 bits of its name's hash, so that a probe only
    // looks at the names of the records whose hash matches. A name has at most 8
    // characters, so it is hashed and compared as one number and its length.
    void AddSameNames(TCheckFile file, const std::vector<TNameEntry>& names) {
        const auto packed = [](const ShortStr<8>& name) {
            std::uint64_t v = 0;
            std::memcpy(&v, name.Chars, sizeof v); // all 8, then only the name's own kept
            const std::size_t n = name.Length();
            if (n == 8) return v;
            if constexpr (std::endian::native == std::endian::little)
                return v & ((std::uint64_t(1) << (8 * n)) - 1);
            else
                return n == 0 ? 0 : v & ~((std::uint64_t(1) << (8 * (8 - n))) - 1);
        };
        const int bits = static_cast<int>(std::bit_width(names.size() + names.size() / 2));
        // A slot: the hash's 32 bits above, the record's id plus one below (0: empty). Taken
        // with calloc, which knows fresh memory from the system to be zeros already, so the
        // table of a large file is not cleared twice.
        const std::size_t slotCount = std::size_t(1) << bits;
        const std::unique_ptr<std::uint64_t, decltype(&std::free)> room(
            static_cast<std::uint64_t*>(std::calloc(slotCount, sizeof(std::uint64_t))), &std::free);
        if (room == nullptr) throw std::bad_alloc();
        platform::AdviseHugePages(room.get(), slotCount * sizeof(std::uint64_t));
        const std::span<std::uint64_t> slots(room.get(), slotCount);
        const std::size_t mask = slotCount - 1;
        std::unordered_map<std::int32_t, std::size_t> findingOf; // first id -> its finding
        const auto hashOf = [&](const ShortStr<8>& name) {
            return (packed(name) ^ name.Length()) * 0x9E3779B97F4A7C15u;
        };
        const auto slotOf = [bits](std::uint64_t hash) {
            return static_cast<std::size_t>(hash >> (63 - bits) >> 1);
        };
        // The slots lie all over a large table: the slot of a name a few records ahead is
        // asked for early, so that the loads overlap.
        constexpr std::size_t Ahead = 16;
        for (std::size_t id = 0; id < names.size(); ++id) {
            if (id + Ahead < names.size())
                __builtin_prefetch(&slots[slotOf(hashOf(names[id + Ahead].Name))]);
            const ShortStr<8>& name = names[id].Name;
            const std::uint64_t key = packed(name);
            const std::uint64_t hash = hashOf(name);
            const std::uint64_t tag = hash >> 11 << 32;
            std::size_t at = slotOf(hash);
            std::int32_t first = -1;
            for (; slots[at] != 0; at = (at + 1) & mask) {
                if ((slots[at] & ~std::uint64_t(0xFFFFFFFF)) != tag) continue;
                const auto seenId = static_cast<std::int32_t>((slots[at] & 0xFFFFFFFF) - 1);
                const ShortStr<8>& seen = names[static_cast<std::size_t>(seenId)].Name;
                if (packed(seen) == key && seen.Length() == name.Length()) {
                    first = seenId;
                    break;
                }
            }
            if (first < 0) {
                slots[at] = tag | (id + 1);
                continue;
            }
            const auto [known, fresh] = findingOf.try_emplace(first, FoundIn(file).size());
            if (fresh) Add(file, TFindingKind::fkSameName, first).Name = name;
            FoundIn(file)[known->second].Ids.push_back(static_cast<std::int32_t>(id));
        }
    }

    // For an Id that names no live record of Names: makes F of the kind NoRecord, or of the
    // kind Deleted with the record's name; true for the latter.
    static bool SetNotLive(TFinding& f, const TNameBook& names, std::int32_t id,
                           TFindingKind noRecord, TFindingKind deleted) {
        if (id < 0 || static_cast<std::size_t>(id) >= names.size()) {
            f.Kind = noRecord;
            return false;
        }
        f.Kind = deleted;
        f.Name = names.DeletedName(id);
        return true;
    }

    TStatus CheckMembers() {
        TRepeatedPairs pairs(static_cast<std::int32_t>(Users.size()),
                             static_cast<std::int32_t>(Groups.size()));
        std::int64_t bytes = 0;
        std::int32_t records = 0;
        const TStatus status = ScanRecordsInPasses<TMemberRec>(
            MemberFileName, TRepeatedPairs::Passes,
            [&](int pass, const TMemberRec* recs, std::int32_t count, std::int32_t first) {
                // A record of a user or group that is not live is a finding; it is noted
                // in a few bytes now and made a finding as it is handed over.
                if (pass == 0) records = first + count;
                pairs.Add(
                    pass, recs, count, first, WholeRecords(bytes, sizeof(TMemberRec)),
                    [&](std::int32_t u, std::int32_t g) { return Users.Live(u) && Groups.Live(g); },
                    [&](std::int32_t u, std::int32_t g, std::int32_t record) {
                        NotLiveMembers.push_back({u, g, record});
                    });
                return false;
            },
            [&](int pass) { return pairs.Wanted(pass); }, &bytes);
        if (!status.Ok()) return status;
        pairs.Release();
        // The repeated pairs (few) by their first record; the findings are made as they are
        // handed over (HandOverMembers).
        pairs.ForRepeated(
            [&](std::int32_t user, std::int32_t group, std::int32_t firstRecord, std::int32_t n) {
                Repeats.push_back({firstRecord, user, group, n});
            });
        std::sort(Repeats.begin(), Repeats.end(),
                  [](const TRepeat& a, const TRepeat& b) { return a.Record < b.Record; });
        Counts.Members = records;
        MemberRecords = records;
        MemberBytes = bytes;
        return status;
    }

    // The uses of deleted users and groups by memberships.
    void NoteMemberUses() {
        const auto deleted = [](const TNameBook& names, std::int32_t id) {
            return static_cast<std::uint32_t>(id) < names.size() && !names.Live(id);
        };
        for (const TMember& m : NotLiveMembers) {
            if (deleted(Users, m.User)) UserUses.emplace_back(m.User, false, m.Group);
            if (deleted(Groups, m.Group)) GroupUses.emplace_back(m.Group, false, m.User);
        }
    }

    // The membership file's findings about its records, in the order of their records (a
    // record's repeated pair after its other findings), then its partial record.
    void HandOverMembers() {
        std::size_t next = 0;
        const auto handRepeats = [&](std::int64_t below) {
            for (; next < Repeats.size() && Repeats[next].Record < below; ++next) {
                const TRepeat& r = Repeats[next];
                TFinding f = Made(TCheckFile::cfMembers, TFindingKind::fkRepeatedPair, r.Record);
                SetPair(f, r.User, r.Group);
                f.Number = r.Times;
                f.PairLive = Users.Live(r.User) && Groups.Live(r.Group);
                Sink.Found(std::move(f));
            }
        };
        for (const TMember& m : NotLiveMembers) {
            handRepeats(m.Record);
            if (!Users.Live(m.User))
                HandOverMember(m, Users, m.User, TFindingKind::fkNoUser,
                               TFindingKind::fkDeletedUser);
            if (!Groups.Live(m.Group))
                HandOverMember(m, Groups, m.Group, TFindingKind::fkNoGroup,
                               TFindingKind::fkDeletedGroup);
        }
        NotLiveMembers = std::vector<TMember>();
        handRepeats(std::numeric_limits<std::int64_t>::max());
        Repeats = std::vector<TRepeat>();
        AddPartial(TCheckFile::cfMembers, MemberRecords, sizeof(TMemberRec), MemberBytes);
        for (TFinding& f : FoundIn(TCheckFile::cfMembers))
            Sink.Found(std::move(f));
        FoundIn(TCheckFile::cfMembers).clear();
    }

    void HandOverMember(const TMember& m, const TNameBook& names, std::int32_t id,
                        TFindingKind noRecord, TFindingKind deleted) {
        TFinding f = Made(TCheckFile::cfMembers, noRecord, m.Record);
        SetNotLive(f, names, id, noRecord, deleted);
        SetPair(f, m.User, m.Group);
        Sink.Found(std::move(f));
    }

    static void SetPair(TFinding& f, std::int32_t user, std::int32_t group) {
        f.UserId = user;
        f.GroupId = group;
    }

    TStatus CheckShares() {
        std::int64_t bytes = 0;
        std::int32_t records = 0;
        TNormalPath scratch;
        const TStatus status = ScanRecords<TShareRec>(
            ShareFileName,
            [&](const TShareRec* recs, std::int32_t count, std::int32_t first) {
                for (std::int32_t i = 0; i < count; ++i)
                    if (!IsDeleted(recs[i].Flags)) CheckShare(recs[i], first + i, scratch);
                records = first + count;
                return false;
            },
            &bytes);
        if (!status.Ok()) return status;
        Counts.Shares = records;
        AddPartial(TCheckFile::cfShares, records, sizeof(TShareRec), bytes);
        return status;
    }

    void CheckShare(const TShareRec& s, std::int32_t id, TNormalPath& scratch) {
        constexpr TCheckFile file = TCheckFile::cfShares;
        if (!Users.Live(s.OwnerId)) {
            TFinding& f = Add(file, TFindingKind::fkNoUser, id);
            if (SetNotLive(f, Users, s.OwnerId, TFindingKind::fkNoUser,
                           TFindingKind::fkDeletedUser))
                UserUses.emplace_back(s.OwnerId, true, id);
            SetPair(f, s.OwnerId, s.GroupId);
            f.Access = s.OwnerAccess;
        }
        if (!Groups.Live(s.GroupId)) {
            TFinding& f = Add(file, TFindingKind::fkNoGroup, id);
            if (SetNotLive(f, Groups, s.GroupId, TFindingKind::fkNoGroup,
                           TFindingKind::fkDeletedGroup))
                GroupUses.emplace_back(s.GroupId, true, id);
            SetPair(f, s.OwnerId, s.GroupId);
            f.Access = s.GroupAccess;
        }
        if (s.LocalPath.Empty())
            Add(file, TFindingKind::fkLocalPathEmpty, id);
        else if (!NormalisePath(s.LocalPath.View(), scratch))
            Add(file, TFindingKind::fkLocalPathClimbs, id).Path = s.LocalPath.Str();
        else if (scratch.Root.empty() || scratch.Root.back() != '/')
            Add(file, TFindingKind::fkLocalPathRelative, id).Path = s.LocalPath.Str();
        if (s.FtpPath.Empty())
            Add(file, TFindingKind::fkFtpPathEmpty, id);
        else if (s.FtpPath[0] != '/' && s.FtpPath[0] != '\\')
            Add(file, TFindingKind::fkFtpPathRelative, id).Path = s.FtpPath.Str();
        if (s.OtherAccess != 0) Add(file, TFindingKind::fkOtherAccess, id).Access = s.OtherAccess;
    }

    // Who may read and write each file, from its permission bits; and a directory that holds
    // none of the four files.
    TStatus CheckPermissions() {
        const std::pair<const ShortStr<255>*, TCheckFile> files[] = {
            {&UserFileName, TCheckFile::cfUsers},
            {&GroupFileName, TCheckFile::cfGroups},
            {&MemberFileName, TCheckFile::cfMembers},
            {&ShareFileName, TCheckFile::cfShares}};
        bool any = false;
        for (const auto& [name, file] : files) {
            bool exists = false;
            unsigned bits = 0;
            const TStatus status = platform::FilePermissions(OsName(*name).c_str(), exists, bits);
            if (!status.Ok()) return status;
            any = any || exists;
            if (!exists) continue;
            // The user file holds the passwords in the clear.
            if (file == TCheckFile::cfUsers &&
                (bits & (platform::PermGroupRead | platform::PermOthersRead)) != 0)
                Add(file, TFindingKind::fkReadableByOthers, -1).Number = bits;
            if ((bits & platform::PermOthersWrite) != 0)
                Add(file, TFindingKind::fkWritableByOthers, -1).Number = bits;
        }
        if (!any) Add(TCheckFile::cfDirectory, TFindingKind::fkNoDatabaseFiles, -1);
        return {};
    }

    // One finding per deleted user or group that is still named, with what names it. The
    // uses (one for nearly every membership of a deleted group, in a large file) are put
    // in the order of the deleted records by counting, and only each record's own are sorted.
    void AddUses(TCheckFile file, const TNameBook& names, std::vector<TUse>& uses) {
        if (uses.empty()) return;
        std::vector<std::uint32_t> from(names.Deleted.size() + 1, 0);
        for (const TUse& use : uses)
            ++from[names.DeletedPlace(use.Principal()) + 1];
        for (std::size_t d = 0; d + 1 < from.size(); ++d)
            from[d + 1] += from[d];
        std::vector<TUse> placed(uses.size(), TUse(0, false, 0));
        {
            std::vector<std::uint32_t> next(from.begin(), from.end() - 1);
            for (const TUse& use : uses)
                placed[next[names.DeletedPlace(use.Principal())]++] = use;
        }
        uses = std::vector<TUse>();
        for (std::size_t d = 0; d + 1 < from.size(); ++d) {
            if (from[d] == from[d + 1]) continue;
            const auto first = placed.begin() + from[d], end = placed.begin() + from[d + 1];
            std::sort(first, end);
            const std::int32_t who = names.Deleted[d].first;
            TFinding& f = Add(file, TFindingKind::fkDeletedInUse, who);
            f.Name = names.Deleted[d].second;
            for (auto k = first; k != end; ++k)
                if (k == first || *k != k[-1])
                    (k->Share() ? f.Shares : f.Ids).push_back(k->Other());
        }
    }
};

} // namespace

TStatus CheckDatabase(TFindingSink& sink, const std::vector<std::string>& undone) {
    return TChecker(sink, undone).Run();
}

TStatus CheckDatabase(TCheckResult& result) {
    class TGather final : public TFindingSink {
    public:
        explicit TGather(TCheckResult& into) : Into(into) {}
        void Checked(const TCheckCounts& counts) override { Into.TCheckCounts::operator=(counts); }
        void Found(TFinding&& finding) override { Into.Findings.push_back(std::move(finding)); }

    private:
        TCheckResult& Into;
    };
    result = TCheckResult{};
    TGather gather(result);
    return CheckDatabase(gather);
}

const ShortStr<255>& CheckFileName(TCheckFile file) {
    static const ShortStr<255> Here(".");
    switch (file) {
    case TCheckFile::cfUsers:
        return UserFileName;
    case TCheckFile::cfGroups:
        return GroupFileName;
    case TCheckFile::cfMembers:
        return MemberFileName;
    case TCheckFile::cfShares:
        return ShareFileName;
    case TCheckFile::cfDirectory:
        break;
    }
    return Here;
}

std::size_t CheckRecordSize(TCheckFile file) {
    switch (file) {
    case TCheckFile::cfUsers:
        return sizeof(TUserRec);
    case TCheckFile::cfGroups:
        return sizeof(TGroupRec);
    case TCheckFile::cfMembers:
        return sizeof(TMemberRec);
    case TCheckFile::cfShares:
        return sizeof(TShareRec);
    case TCheckFile::cfDirectory:
        break;
    }
    return 0;
}
