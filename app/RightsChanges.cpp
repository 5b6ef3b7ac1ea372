#include "app/RightsChanges.h"

#include "app/AccessText.h"
#include "cli/PlainLines.h"
#include "db/PathRights.h"
#include "text/TextAppend.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>

namespace {

using std::to_string;

constexpr TShareAccess Letters = 0x1F; // r w x v n; the other bits give nothing

const TSnapshotShare* LiveShare(const TRightsSnapshot& s, std::int32_t id) {
    if (id < 0 || static_cast<std::size_t>(id) >= s.Shares.size()) return nullptr;
    const TSnapshotShare& share = s.Shares[static_cast<std::size_t>(id)];
    return share.Deleted ? nullptr : &share;
}

bool ShareHasRecord(const TRightsSnapshot& s, std::int32_t id) {
    return id >= 0 && static_cast<std::size_t>(id) < s.Shares.size();
}

// Whether two live shares (or their absence) give different rights anywhere: everything
// but the FTP path and the everybody text, which the evaluation never applies.
bool DifferForRights(const TSnapshotShare* a, const TSnapshotShare* b) {
    if (a == nullptr || b == nullptr) return a != b;
    return a->LocalPath != b->LocalPath || a->OwnerId != b->OwnerId || a->GroupId != b->GroupId ||
           a->OwnerAccess != b->OwnerAccess || a->GroupAccess != b->GroupAccess;
}

// What one principal's parts hold of one share.
struct TShareParts {
    bool Owner = false, Group = false;
    TShareAccess OwnerAccess = 0, GroupAccess = 0;
};

// By share id, ascending once AddParts has seen both sides: a principal has parts of a few
// shares at one path, which a vector looked through finds sooner than a tree.
using TPartsByShare = std::vector<std::pair<std::int32_t, std::pair<TShareParts, TShareParts>>>;

void AddParts(TPartsByShare& into, const TPathAnswer& answer, std::int32_t id, bool after) {
    const TPrincipalRights* p = answer.Find(id);
    if (p == nullptr) return;
    for (const TRightsPart& part : answer.PartsOf(*p)) {
        auto at = std::find_if(into.begin(), into.end(),
                               [&](const auto& entry) { return entry.first == part.ShareId; });
        if (at == into.end()) at = into.insert(at, {part.ShareId, {}});
        auto& both = at->second;
        TShareParts& side = after ? both.second : both.first;
        (part.Owner ? side.Owner : side.Group) = true;
        (part.Owner ? side.OwnerAccess : side.GroupAccess) = part.Access;
    }
}

bool Applies(const TPathAnswer& answer, std::int32_t share) {
    return std::binary_search(answer.Applying.begin(), answer.Applying.end(), share);
}

// The reasons why principal Id's rights at one path differ, from its parts on both sides.
class TReasons {
public:
    using TKind = TRightsReason::TKind;

    TReasons(const TRightsSnapshot& before, const TRightsSnapshot& after, const TPathAnswer& old,
             const TPathAnswer& now)
        : Before(before), After(after), Old(old), Now(now) {}

    void Of(bool user, std::int32_t id, TReasonList& out) {
        Out = &out;
        out.clear();
        TPartsByShare& parts = Parts;
        parts.clear();
        AddParts(parts, Old, id, false);
        AddParts(parts, Now, id, true);
        std::sort(parts.begin(), parts.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        if (user)
            Liveness(id, parts);
        else
            Record(id);
        for (const auto& [share, both] : parts) {
            if (user) Part(user, true, id, share, both.first, both.second);
            Part(user, false, id, share, both.first, both.second);
        }
    }

private:
    static TRightsReason Reason(TKind kind, std::int32_t id) {
        TRightsReason reason;
        reason.Kind = kind;
        reason.Id = id;
        return reason;
    }
    void Say(TKind kind, std::int32_t id = 0) {
        const TRightsReason reason = Reason(kind, id);
        if (std::find(Out->begin(), Out->end(), reason) == Out->end()) Out->push_back(reason);
    }
    // A reason that names group Id as Side has it.
    void SayGroup(TKind kind, const TRightsSnapshot& side, std::int32_t id) {
        const TRightsReason reason = Reason(kind, id);
        if (std::find(Out->begin(), Out->end(), reason) != Out->end()) return;
        Out->push_back(reason);
        if (side.GroupHasRecord(id)) {
            Out->back().GroupNamed = true;
            Out->back().Name = side.Groups[static_cast<std::size_t>(id)].Name;
        }
    }

    void Liveness(std::int32_t id, const TPartsByShare& parts) {
        const bool was = Before.UserLive(id), is = After.UserLive(id);
        if (was && !is)
            Say(After.UserHasRecord(id) ? TKind::rkUserDeleted : TKind::rkUserRecordGone);
        if (was || !is) return;
        if (!Before.UserHasRecord(id)) {
            Say(TKind::rkUserAdded);
            return;
        }
        // The id was taken over: whatever ties it had before pass to the new user.
        bool inherited = false;
        for (const auto& [share, both] : parts) {
            if (both.first.Owner && both.second.Owner) {
                Say(TKind::rkReusedIdOwnsShare, share);
                inherited = true;
            }
            if (both.first.Group && both.second.Group) {
                SayGroup(TKind::rkReusedIdInherits, After,
                         After.Shares[static_cast<std::size_t>(share)].GroupId);
                inherited = true;
            }
        }
        if (!inherited)
            Say(Before.Users[static_cast<std::size_t>(id)].Name.View() ==
                        After.Users[static_cast<std::size_t>(id)].Name.View()
                    ? TKind::rkUserRestored
                    : TKind::rkNewUserReusesId);
    }

    void Record(std::int32_t id) {
        const bool was = Before.GroupHasRecord(id), is = After.GroupHasRecord(id);
        if (was && !is) Say(TKind::rkGroupRecordGone);
        if (!was && is) Say(TKind::rkGroupAdded);
    }

    // One kind of part (the owner's or the group's) of one share, before and after.
    void Part(bool user, bool owner, std::int32_t id, std::int32_t share, const TShareParts& o,
              const TShareParts& n) {
        const bool was = owner ? o.Owner : o.Group, is = owner ? n.Owner : n.Group;
        if (was && is) {
            if ((owner ? o.OwnerAccess != n.OwnerAccess : o.GroupAccess != n.GroupAccess))
                Say(TKind::rkAccessTextChanged, share);
            return;
        }
        if (!was && !is) return;
        // The side that lacks the part, and what it says of the share; the other side has
        // the part, so the share is live there.
        const TRightsSnapshot& lacking = was ? After : Before;
        const TSnapshotShare* there = LiveShare(lacking, share);
        const TSnapshotShare* here = LiveShare(was ? Before : After, share);
        if (!Applies(was ? Now : Old, share)) {
            if (there == nullptr)
                Say(!was                           ? TKind::rkShareAdded
                    : ShareHasRecord(After, share) ? TKind::rkShareDeleted
                                                   : TKind::rkShareGone,
                    share);
            else
                Say(was ? TKind::rkNoLongerCovers : TKind::rkNowCovers, share);
            return;
        }
        if (owner && there->OwnerId != id) {
            Say(TKind::rkOwnerChanged, share);
            return;
        }
        if (!owner && there->GroupId != here->GroupId) {
            Say(TKind::rkGroupChanged, share);
            return;
        }
        if (!owner && user) {
            const std::int32_t group = there->GroupId;
            if (!lacking.GroupHasRecord(group)) {
                if (was)
                    SayGroup(TKind::rkSharesGroupGone, Before, group);
                else
                    SayGroup(TKind::rkSharesGroupHasRecord, After, group);
                return;
            }
            if (!lacking.IsMember(group, id)) {
                SayGroup(was ? TKind::rkMembershipRemoved : TKind::rkMembershipAdded,
                         was ? Before : After, group);
                return;
            }
        }
        // Tied on both sides: the walk stopped before the share on one of them.
        Say(was ? TKind::rkNoLongerLookedAt : TKind::rkLookedAtAgain, share);
    }

    const TRightsSnapshot& Before;
    const TRightsSnapshot& After;
    const TPathAnswer& Old;
    const TPathAnswer& Now;
    TReasonList* Out = nullptr;
    TPartsByShare Parts; // kept from principal to principal for its room
};

} // namespace

namespace {

// Whether principal Id holds rights on a side at all: a live user, a group with a record.
bool Holds(const TRightsSnapshot& s, bool user, std::int32_t id) {
    return user ? s.UserLive(id) : s.GroupHasRecord(id);
}

TShareAccess RightsOf(const TPrincipalRights& p) {
    return static_cast<TShareAccess>(p.Rights & Letters);
}

// Whether what Id holds after comes only through groups that are deleted there.
bool OnlyThroughDeletedGroups(const TRightsSnapshot& after, const TPathAnswer& now, bool user,
                              std::int32_t id) {
    if (!user) return !after.GroupLive(id);
    const TPrincipalRights* p = now.Find(id);
    if (p == nullptr) return false;
    for (const TRightsPart& part : now.PartsOf(*p)) {
        if ((part.Access & Letters) == 0) continue;
        if (part.Owner) return false;
        if (after.GroupLive(after.Shares[static_cast<std::size_t>(part.ShareId)].GroupId))
            return false;
    }
    return true;
}

// Ids by flag, for the ids of records (0 up to the larger file's count).
class TIdFlags {
public:
    explicit TIdFlags(std::size_t count) : Flags(count, false) {}
    bool Has(std::int32_t id) const {
        return id >= 0 && static_cast<std::size_t>(id) < Flags.size() &&
               Flags[static_cast<std::size_t>(id)];
    }
    void Add(std::int32_t id) {
        Flags[static_cast<std::size_t>(id)] = true;
        Any = true;
    }
    bool Any = false;

private:
    std::vector<bool> Flags;
};

// What differs between the two sides, in the terms the paths are checked with.
struct TTouched {
    TTouched(std::size_t users, std::size_t groups)
        : Users(users), Groups(groups), ByGroup(groups) {}

    std::vector<bool> Shares; // by id: differs for rights
    TIdFlags Users;           // live on one side only
    TIdFlags Groups;          // a record on one side only: every member counts
    // By group: the users whose pair stands on one side only, or who are live on one side
    // only; the other members hold the same through the group on both sides. The groups
    // with records by id, any other id (a pair may name anything) apart.
    std::vector<std::vector<std::int32_t>> ByGroup;
    std::unordered_map<std::int32_t, std::vector<std::int32_t>> Elsewhere;
    bool AnyMembers = false;

    void AddMember(std::int32_t group, std::int32_t user) {
        AnyMembers = true;
        if (group >= 0 && static_cast<std::size_t>(group) < ByGroup.size())
            ByGroup[static_cast<std::size_t>(group)].push_back(user);
        else
            Elsewhere[group].push_back(user);
    }
    const std::vector<std::int32_t>* MembersOf(std::int32_t group) const {
        if (group >= 0 && static_cast<std::size_t>(group) < ByGroup.size())
            return &ByGroup[static_cast<std::size_t>(group)];
        const auto at = Elsewhere.find(group);
        return at == Elsewhere.end() ? nullptr : &at->second;
    }
    bool Any() const {
        return Users.Any || Groups.Any || AnyMembers ||
               std::find(Shares.begin(), Shares.end(), true) != Shares.end();
    }
};

// A flag by id; ids outside the flags count as flagged already.
void Flag(std::vector<bool>& flags, std::int32_t id) {
    if (id >= 0 && static_cast<std::size_t>(id) < flags.size())
        flags[static_cast<std::size_t>(id)] = true;
}

TTouched Touched(const TRightsSnapshot& before, const TRightsSnapshot& after,
                 const std::vector<TPairDifference>& pairs) {
    const std::size_t users = std::max(before.Users.size(), after.Users.size());
    const std::size_t groups = std::max(before.Groups.size(), after.Groups.size());
    TTouched t(users, groups);
    t.Shares.resize(std::max(before.Shares.size(), after.Shares.size()));
    for (std::size_t k = 0; k < t.Shares.size(); ++k) {
        const auto id = static_cast<std::int32_t>(k);
        t.Shares[k] = DifferForRights(LiveShare(before, id), LiveShare(after, id));
    }
    for (std::size_t k = 0; k < users; ++k) {
        const auto id = static_cast<std::int32_t>(k);
        if (before.UserLive(id) != after.UserLive(id)) t.Users.Add(id);
    }
    for (std::size_t k = 0; k < groups; ++k) {
        const auto id = static_cast<std::int32_t>(k);
        if (before.GroupHasRecord(id) != after.GroupHasRecord(id)) t.Groups.Add(id);
    }
    for (const TPairDifference& d : pairs)
        t.AddMember(d.GroupId, d.UserId);
    if (t.Users.Any)
        for (const TRightsSnapshot* side : {&before, &after})
            for (const TSnapshotPair& p : side->Pairs)
                if (t.Users.Has(p.UserId)) t.AddMember(p.GroupId, p.UserId);
    return t;
}

// Who needs a look at one path: the users whose rights there may differ, and whether the
// groups' may. A share that differs brings its owners and its groups' members on both
// sides; a share the same on both sides brings only what differs of its owner and group.
class TPathWork {
public:
    std::vector<std::int32_t> Users; // sorted, distinct
    bool Groups = false;

    void Find(const TTouched& t, const TRightsSnapshot& before, const TRightsSnapshot& after,
              const TPathAnswer& old, const TPathAnswer& now) {
        Users.clear();
        Groups = false;
        for (const TPathAnswer* answer : {&old, &now})
            for (const std::int32_t id : answer->Applying) {
                const TSnapshotShare& s =
                    (answer == &old ? before : after).Shares[static_cast<std::size_t>(id)];
                const bool differs = t.Shares[static_cast<std::size_t>(id)];
                if (differs || t.Users.Has(s.OwnerId)) Users.push_back(s.OwnerId);
                if (differs || t.Groups.Has(s.GroupId)) {
                    Groups = true;
                    for (const TRightsSnapshot* side : {&before, &after})
                        for (const TSnapshotPair& p : side->MembersOf(s.GroupId))
                            Users.push_back(p.UserId);
                } else if (const auto* members = t.MembersOf(s.GroupId)) {
                    Users.insert(Users.end(), members->begin(), members->end());
                }
            }
        std::sort(Users.begin(), Users.end());
        Users.erase(std::unique(Users.begin(), Users.end()), Users.end());
    }
};

// Appends the changes of one kind of principal at one path.
void Compare(bool user, const TRightsSnapshot& before, const TRightsSnapshot& after,
             const TPathAnswer& old, const TPathAnswer& now, std::vector<TRightsChange>& out) {
    TReasons reasons(before, after, old, now);
    std::size_t i = 0, j = 0;
    while (i < old.Principals.size() || j < now.Principals.size()) {
        // The principal's entries on the sides where it has one.
        const TPrincipalRights *was = nullptr, *is = nullptr;
        if (j == now.Principals.size() ||
            (i < old.Principals.size() && old.Principals[i].Id < now.Principals[j].Id))
            was = &old.Principals[i++];
        else if (i == old.Principals.size() || now.Principals[j].Id < old.Principals[i].Id)
            is = &now.Principals[j++];
        else
            was = &old.Principals[i++], is = &now.Principals[j++];
        const std::int32_t id = was != nullptr ? was->Id : is->Id;
        const TShareAccess had = was != nullptr && Holds(before, user, id) ? RightsOf(*was) : 0;
        const TShareAccess has = is != nullptr && Holds(after, user, id) ? RightsOf(*is) : 0;
        if (had == has) continue;
        TRightsChange c;
        c.User = user;
        c.Id = id;
        const TRightsSnapshot& named =
            (user ? after.UserHasRecord(id) : after.GroupHasRecord(id)) ? after : before;
        c.Name = (user ? named.Users : named.Groups)[static_cast<std::size_t>(id)].Name.Str();
        c.Path = now.Path;
        c.Old = had;
        c.New = has;
        reasons.Of(user, id, c.Reasons);
        c.DeletedGroupOnly = has != 0 && OnlyThroughDeletedGroups(after, now, user, id);
        out.push_back(std::move(c));
    }
}

} // namespace

std::vector<TPairDifference> PairDifferences(const TRightsSnapshot& before,
                                             const TRightsSnapshot& after) {
    std::vector<TPairDifference> out;
    // One comparison a step of the merge, not two.
    const auto key = [](const TSnapshotPair& p) { return PairKey(p.GroupId, p.UserId); };
    const TSnapshotPair* a = before.Pairs.data();
    const TSnapshotPair* b = after.Pairs.data();
    const TSnapshotPair* const aEnd = a + before.Pairs.size();
    const TSnapshotPair* const bEnd = b + after.Pairs.size();
    while (a != aEnd && b != bEnd) {
        const std::uint64_t x = key(*a), y = key(*b);
        if (x == y) {
            ++a, ++b;
        } else if (x < y) {
            out.push_back({a->GroupId, a->UserId, false});
            ++a;
        } else {
            out.push_back({b->GroupId, b->UserId, true});
            ++b;
        }
    }
    for (; a != aEnd; ++a)
        out.push_back({a->GroupId, a->UserId, false});
    for (; b != bEnd; ++b)
        out.push_back({b->GroupId, b->UserId, true});
    return out;
}

TMembershipsCompared MembershipsCompared(const TRightsSnapshot& before,
                                         const TRightsSnapshot& after) {
    // Who TPathWork may name at some path, and so who the walks and the reasons ask about.
    TMembershipsCompared m;
    m.Users.assign(std::max(before.Users.size(), after.Users.size()) + 1024, false);
    m.Groups.assign(std::max(before.Groups.size(), after.Groups.size()) + 1024, false);
    for (std::size_t k = 0; k < std::max(before.Users.size(), after.Users.size()); ++k) {
        const auto id = static_cast<std::int32_t>(k);
        if (before.UserLive(id) != after.UserLive(id)) m.Users[k] = true;
    }
    for (std::size_t k = 0; k < std::max(before.Groups.size(), after.Groups.size()); ++k) {
        const auto id = static_cast<std::int32_t>(k);
        if (before.GroupHasRecord(id) != after.GroupHasRecord(id)) m.Groups[k] = true;
    }
    const std::size_t shares = std::max(before.Shares.size(), after.Shares.size());
    for (std::size_t k = 0; k < shares; ++k) {
        const auto id = static_cast<std::int32_t>(k);
        if (!DifferForRights(LiveShare(before, id), LiveShare(after, id))) continue;
        for (const TRightsSnapshot* side : {&before, &after})
            if (ShareHasRecord(*side, id)) {
                Flag(m.Users, side->Shares[k].OwnerId);
                Flag(m.Groups, side->Shares[k].GroupId);
            }
    }
    return m;
}

namespace {

// The changes on every share path of either side.
std::vector<TRightsChange> ChangesOnPaths(const TTouched& touched, const TRightsSnapshot& before,
                                          const TRightsSnapshot& after, const TPathRights& old,
                                          const TPathRights& now) {
    std::vector<TRightsChange> out;
    std::vector<std::string> paths = old.SharePaths();
    const std::vector<std::string> more = now.SharePaths();
    std::vector<std::string> all;
    all.reserve(paths.size() + more.size());
    std::set_union(paths.begin(), paths.end(), more.begin(), more.end(), std::back_inserter(all));
    // Room for several changes a path at once: what is not written costs no memory, and the
    // changes are not moved each time the list grows.
    out.reserve(all.size() * 8);
    TPathAnswer a, b;
    TPathWork work;
    TNormalPath normal;
    std::string text;
    for (const std::string& path : all) {
        // Each path in its normal form once, for both sides.
        if (!NormalisePath(path, normal)) continue;
        text = NormalPathText(normal);
        old.ApplyingNormal(normal, text, a);
        now.ApplyingNormal(normal, text, b);
        work.Find(touched, before, after, a, b);
        if (!work.Users.empty()) {
            old.UsersAmongAgain(work.Users, a);
            now.UsersAmongAgain(work.Users, b);
            Compare(true, before, after, a, b, out);
        }
        if (work.Groups) {
            old.GroupsAgain(a);
            now.GroupsAgain(b);
            Compare(false, before, after, a, b, out);
        }
    }
    return out;
}

} // namespace

std::vector<TRightsChange> CompareRights(const TRightsSnapshot& before,
                                         const TRightsSnapshot& after) {
    return CompareRights(before, after, PairDifferences(before, after));
}

std::vector<TRightsChange> CompareRights(const TRightsSnapshot& before,
                                         const TRightsSnapshot& after,
                                         const std::vector<TPairDifference>& pairs) {
    const TTouched touched = Touched(before, after, pairs);
    if (!touched.Any()) return {}; // no index made
    return ChangesOnPaths(touched, before, after, TPathRights(before), TPathRights(after));
}

std::vector<TRightsChange> CompareRights(const TRightsSnapshot& before,
                                         const TRightsSnapshot& after,
                                         const std::vector<TPairDifference>& pairs,
                                         const TPathRights& old, const TPathRights& now) {
    const TTouched touched = Touched(before, after, pairs);
    if (!touched.Any()) return {};
    return ChangesOnPaths(touched, before, after, old, now);
}

namespace {

// ", "-separated letters of Access, after a first word ("gains r, w").
void AppendLetters(std::string& out, TShareAccess access) {
    const ShortStr<5> letters = AccessToText(access);
    bool first = true;
    for (const char c : letters.View()) {
        if (c == '-') continue;
        if (!first) out.append(", ");
        out.push_back(c);
        first = false;
    }
}

} // namespace

namespace {

// The words of each kind of reason, in the order of TRightsReason::TKind: a text, what the
// reason names (nothing, its share's id or its group), and a text after that.
enum class TNames : std::uint8_t { nmNothing, nmShare, nmGroup };
struct TReasonWords {
    std::string_view Before;
    TNames Names;
    std::string_view After;
};
constexpr TReasonWords ReasonWords[] = {
    {"user deleted", TNames::nmNothing, ""},
    {"user record gone", TNames::nmNothing, ""},
    {"user added", TNames::nmNothing, ""},
    {"a reused id now owns share ", TNames::nmShare, ""},
    {"a reused id inherits the membership in ", TNames::nmGroup, ""},
    {"user restored", TNames::nmNothing, ""},
    {"a new user reuses the id", TNames::nmNothing, ""},
    {"group record gone", TNames::nmNothing, ""},
    {"group added", TNames::nmNothing, ""},
    {"access text of share ", TNames::nmShare, " changed"},
    {"share ", TNames::nmShare, " added"},
    {"share ", TNames::nmShare, " deleted"},
    {"share ", TNames::nmShare, " gone"},
    {"share ", TNames::nmShare, " no longer covers the path"},
    {"share ", TNames::nmShare, " now covers the path"},
    {"owner of share ", TNames::nmShare, " changed"},
    {"group of share ", TNames::nmShare, " changed"},
    {"", TNames::nmGroup, " record gone"},
    {"", TNames::nmGroup, " now has a record"},
    {"membership in ", TNames::nmGroup, " removed"},
    {"membership in ", TNames::nmGroup, " added"},
    {"share ", TNames::nmShare, " no longer looked at: an earlier share now gives r, w and x"},
    {"share ", TNames::nmShare, " looked at again: the shares before it no longer give r, w and x"},
};
static_assert(std::size(ReasonWords) ==
              static_cast<std::size_t>(TRightsReason::TKind::rkLookedAtAgain) + 1);

} // namespace

void AppendReason(std::string& out, const TRightsReason& r) {
    const TReasonWords& words = ReasonWords[static_cast<std::size_t>(r.Kind)];
    out.append(words.Before);
    if (words.Names == TNames::nmShare) AppendPiece(out, r.Id);
    if (words.Names == TNames::nmGroup) {
        // "group upload [3]", or "group 7" for an id without a record.
        out.append("group ");
        if (r.GroupNamed) {
            AppendShown(out, r.Name.View());
            Append(out, " [", r.Id, "]");
        } else {
            AppendPiece(out, r.Id);
        }
    }
    out.append(words.After);
}

void AppendRightsChangeLine(std::string& out, const TRightsChange& c) {
    const auto gains = static_cast<TShareAccess>(c.New & ~c.Old);
    const auto loses = static_cast<TShareAccess>(c.Old & ~c.New);
    if (!c.User) out.append("group ");
    AppendShown(out, c.Name);
    Append(out, " [", c.Id, "] ");
    if (gains != 0) {
        out.append("gains ");
        AppendLetters(out, gains);
    }
    if (loses != 0) {
        out.append(gains != 0 ? ", loses " : "loses ");
        AppendLetters(out, loses);
    }
    out.append(" on ");
    AppendInQuotes(out, c.Path);
    Append(out, ": ", AccessToText(c.Old).View(), " -> ", AccessToText(c.New).View(), " (");
    for (std::size_t k = 0; k < c.Reasons.size(); ++k) {
        if (k > 0) out.append("; ");
        AppendReason(out, c.Reasons[k]);
    }
    out.push_back(')');
    if (c.DeletedGroupOnly) out.append(", held only through a deleted group");
}

std::string RightsChangeLine(const TRightsChange& c) {
    std::string line;
    AppendRightsChangeLine(line, c);
    return line;
}
