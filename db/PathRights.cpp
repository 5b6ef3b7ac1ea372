/*
 * Finds who holds rights on a path by starting from the shares: an index by normalised LocalPath
 * gives those that apply, each emits its ties to users or groups, and one pass over the sorted
 * ties makes the rights and their parts. The question methods differ in the ties they emit; the
 * Again forms keep the shares of an earlier answer and redo only the walk. Groups and memberships
 * are asked of the snapshot at each question, while the index is fixed at construction.
 */
#include "db/PathRights.h"

#include <algorithm>

namespace {

// The index key of a normalised path: its root and its rest, apart, so that "C:" + "x/"
// and "C:x" + "/" cannot meet.
std::string KeyOf(const TNormalPath& path, std::size_t restLength) {
    std::string key;
    key.reserve(path.Root.size() + 1 + restLength);
    key += path.Root;
    key += '\0';
    key.append(path.Rest, 0, restLength);
    return key;
}

} // namespace

// Binary search, which needs Principals in ascending id; Walk leaves them so. The pointer goes
// into that vector and is lost when the answer is filled again.
const TPrincipalRights* TPathAnswer::Find(std::int32_t id) const {
    const auto at = std::lower_bound(
        Principals.begin(), Principals.end(), id,
        [](const TPrincipalRights& p, std::int32_t wanted) { return p.Id < wanted; });
    return at != Principals.end() && at->Id == id ? &*at : nullptr;
}

TPathRights::TPathRights(const TRightsSnapshot& snapshot) : Snapshot(snapshot) {
    auto index = std::make_shared<TIndex>();
    TNormalPath normal;
    index->ByPath.reserve(snapshot.Shares.size());
    for (std::size_t k = 0; k < snapshot.Shares.size(); ++k) {
        const TSnapshotShare& s = snapshot.Shares[k];
        // The id is the position in Shares, so a deleted share is left out but the ids after it do
        // not shift.
        if (s.Deleted) continue;
        const auto id = static_cast<std::int32_t>(k);
        // A LocalPath that fails to normalise lands in neither list, so its share applies nowhere.
        if (s.LocalPath.empty())
            index->Everywhere.push_back(id);
        else if (NormalisePath(s.LocalPath, normal))
            index->ByPath[KeyOf(normal, normal.Rest.size())].push_back(id);
    }
    Index = std::move(index);
}

TPathRights::TPathRights(const TPathRights& other, const TRightsSnapshot& snapshot)
    : Snapshot(snapshot), Index(other.Index) {}

std::vector<std::string> TPathRights::SharePaths() const {
    std::vector<std::string> paths;
    paths.reserve(Index->ByPath.size());
    for (const auto& [key, shares] : Index->ByPath) {
        const std::size_t nul = key.find('\0');
        TNormalPath normal{key.substr(0, nul), key.substr(nul + 1)};
        paths.push_back(NormalPathText(normal));
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

bool TPathRights::FindApplying(std::string_view path, TPathAnswer& answer) const {
    TNormalPath normal;
    if (!NormalisePath(path, normal)) {
        answer.Climbs = true;
        answer.Path.clear();
        answer.Applying.clear();
        answer.Principals.clear();
        answer.Parts.clear();
        return false;
    }
    ApplyingNormal(normal, NormalPathText(normal), answer);
    return true;
}

void TPathRights::ApplyingNormal(const TNormalPath& normal, std::string_view text,
                                 TPathAnswer& answer) const {
    answer.Climbs = false;
    if (answer.Path != text) answer.Path.assign(text);
    answer.Principals.clear();
    answer.Parts.clear();
    answer.Applying = Index->Everywhere;
    // The path and each directory above it, up to its root: every LocalPath that covers it.
    const std::string key = KeyOf(normal, normal.Rest.size());
    const std::size_t rootKey = normal.Root.size() + 1;
    // Each round looks up one prefix of the key. For a rest of a/b/ the lengths are 0, 2 and 4:
    // the root, a/ and a/b/. The rest must be empty or end in a separator, or find would return
    // npos, the sum would wrap to 0 and the loop would not end.
    for (std::size_t length = 0;;) {
        const auto at = Index->ByPath.find(std::string_view(key).substr(0, rootKey + length));
        if (at != Index->ByPath.end())
            answer.Applying.insert(answer.Applying.end(), at->second.begin(), at->second.end());
        if (length == normal.Rest.size()) break;
        length = normal.Rest.find('/', length) + 1;
    }
    // The lists come from different depths, so their ids are mixed; the walk may stop early, which
    // makes id order part of the result.
    std::sort(answer.Applying.begin(), answer.Applying.end());
}

// Ties(share, emit) calls emit(principal, owner, access) for each tie of the share; the
// ties are then walked principal by principal, share by share, as the server's walk goes.
template <class TTies> void TPathRights::Walk(TPathAnswer& answer, TTies ties) const {
    using TEvent = TPathAnswer::TTie;
    std::vector<TEvent>& events = answer.Ties;
    events.clear();
    for (std::uint32_t order = 0; order < answer.Applying.size(); ++order) {
        const TSnapshotShare& s = Snapshot.Shares[static_cast<std::size_t>(answer.Applying[order])];
        ties(s, [&](std::int32_t principal, bool owner, TShareAccess access) {
            events.push_back({principal, order, owner, access});
        });
    }
    // Brings each principal's ties together, in share order, the owner's before the group's; the
    // grouping loops below rely on this.
    std::sort(events.begin(), events.end(), [](const TEvent& a, const TEvent& b) {
        if (a.Principal != b.Principal) return a.Principal < b.Principal;
        if (a.Order != b.Order) return a.Order < b.Order;
        return a.Owner && !b.Owner;
    });
    for (std::size_t k = 0; k < events.size();) {
        TPrincipalRights p;
        p.Id = events[k].Principal;
        p.FirstPart = static_cast<std::uint32_t>(answer.Parts.size());
        // With r and w from share 3, x from share 7 and v from share 9, the walk ends at 7: v is
        // not granted and share 9 leaves no part.
        TRightsWalk walk;
        std::size_t j = k;
        for (; j < events.size() && events[j].Principal == p.Id;) {
            // Every part of one share joins before the walk may stop.
            const std::uint32_t order = events[j].Order;
            TShareAccess granted = 0;
            for (; j < events.size() && events[j].Principal == p.Id && events[j].Order == order;
                 ++j) {
                granted = static_cast<TShareAccess>(granted | events[j].Access);
                answer.Parts.push_back({answer.Applying[order], events[j].Owner, events[j].Access});
            }
            if (walk.Join(granted)) break;
        }
        // Ties after the stop must be passed over, or the next round would make a second entry for
        // the same principal.
        while (j < events.size() && events[j].Principal == p.Id)
            ++j;
        p.Rights = walk.Rights;
        p.Stopped = walk.Stopped;
        p.PartCount = static_cast<std::uint32_t>(answer.Parts.size()) - p.FirstPart;
        answer.Principals.push_back(p);
        k = j;
    }
}

void TPathRights::Users(std::string_view path, TPathAnswer& answer) const {
    if (!FindApplying(path, answer)) return;
    Walk(answer, [&](const TSnapshotShare& s, auto emit) {
        emit(s.OwnerId, true, s.OwnerAccess);
        // Without a group record its memberships count for nothing; the owner's tie is already out
        // by then.
        if (!Snapshot.GroupHasRecord(s.GroupId)) return;
        for (const TSnapshotPair& pair : Snapshot.MembersOf(s.GroupId))
            emit(pair.UserId, false, s.GroupAccess);
    });
}

void TPathRights::UsersAmong(std::string_view path, std::span<const std::int32_t> ids,
                             TPathAnswer& answer) const {
    if (FindApplying(path, answer)) UsersAmongAgain(ids, answer);
}

template <class TTies> void TPathRights::WalkAgain(TPathAnswer& answer, TTies ties) const {
    answer.Principals.clear();
    answer.Parts.clear();
    if (!answer.Climbs) Walk(answer, ties);
}

void TPathRights::UsersAmongAgain(std::span<const std::int32_t> ids, TPathAnswer& answer) const {
    WalkAgain(answer, [&](const TSnapshotShare& s, auto emit) {
        const bool group = Snapshot.GroupHasRecord(s.GroupId);
        const auto members = Snapshot.MembersOf(s.GroupId);
        // An id given twice would emit each of its ties twice, doubling its parts though not its
        // rights, hence distinct ids.
        for (const std::int32_t id : ids) {
            if (s.OwnerId == id) emit(id, true, s.OwnerAccess);
            if (group && TRightsSnapshot::HasUser(members, id)) emit(id, false, s.GroupAccess);
        }
    });
}

void TPathRights::Groups(std::string_view path, TPathAnswer& answer) const {
    if (FindApplying(path, answer)) GroupsAgain(answer);
}

void TPathRights::GroupsAgain(TPathAnswer& answer) const {
    // One tie for each share, to the group it names, without asking whether that group has a
    // record.
    WalkAgain(answer,
              [&](const TSnapshotShare& s, auto emit) { emit(s.GroupId, false, s.GroupAccess); });
}
