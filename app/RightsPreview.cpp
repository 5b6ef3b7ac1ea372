#include "app/RightsPreview.h"

#include "app/AccessText.h"
#include "app/RightsChanges.h"
#include "cli/PlainLines.h"
#include "db/PathRights.h"
#include "db/RecordScan.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <set>

namespace {

using std::to_string;

// Adds a line of the preview, with zarnacct's line end.
void Line(std::string& text, const std::string& line) {
    text.append(line).append("\r\n");
}

std::string Named(const TSnapshotNamed& n, std::int32_t id) {
    return Shown(n.Name.View()) + " [" + to_string(id) + "]";
}

std::string GroupNamed(const TRightsSnapshot& s, std::int32_t id) {
    if (!s.GroupHasRecord(id)) return "group " + to_string(id);
    return "group " + Named(s.Groups[static_cast<std::size_t>(id)], id);
}

std::string ShareNamed(const TRightsSnapshot& s, std::int32_t id) {
    return "share " + to_string(id) + " " +
           InQuotes(s.Shares[static_cast<std::size_t>(id)].LocalPath);
}

bool RecordDeleted(const std::vector<std::uint8_t>& image) {
    return !image.empty() && IsDeleted(image.back());
}

// The live members of deleted group Id that keep rights through it, and on how many of
// its shares, with the shares that give its members anything.
void DeletedGroupStays(const TRightsSnapshot& after, const TPathRights& rights, std::int32_t id,
                       std::string& text) {
    std::vector<std::int32_t> shares;
    for (std::size_t k = 0; k < after.Shares.size(); ++k) {
        const TSnapshotShare& s = after.Shares[k];
        if (!s.Deleted && s.GroupId == id && (s.GroupAccess & 0x1F) != 0)
            shares.push_back(static_cast<std::int32_t>(k));
    }
    // A member keeps rights through a share where the walk at the share's own path joins
    // the share's group part with something in it (not where the walk stopped before it,
    // an earlier share having given r, w and x).
    std::map<std::int32_t, int> kept;
    TPathAnswer answer;
    for (const std::int32_t share : shares) {
        rights.Users(after.Shares[static_cast<std::size_t>(share)].LocalPath, answer);
        for (const TSnapshotPair& pair : after.MembersOf(id)) {
            if (!after.UserLive(pair.UserId)) continue;
            const TPrincipalRights* p = answer.Find(pair.UserId);
            if (p == nullptr) continue;
            for (const TRightsPart& part : answer.PartsOf(*p))
                if (part.ShareId == share && !part.Owner && (part.Access & 0x1F) != 0) {
                    ++kept[pair.UserId];
                    break;
                }
        }
    }
    if (kept.empty()) return;
    Line(text,
         "deleted " + GroupNamed(after, id) +
             " still gives rights: the server applies a deleted group's shares to its members");
    for (const auto& [user, count] : kept)
        Line(text, "  " + Named(after.Users[static_cast<std::size_t>(user)], user) +
                       " keeps rights through it on " + to_string(count) +
                       (count == 1 ? " share" : " shares") + "; zarnacct -dm " + to_string(id) +
                       " " + to_string(user) + " takes them away");
    for (const std::int32_t share : shares)
        Line(text,
             "  " + ShareNamed(after, share) + " gives its members " +
                 AccessToText(after.Shares[static_cast<std::size_t>(share)].GroupAccess).Str() +
                 "; zarnacct -ds " + to_string(share) + " takes it away");
}

// The memberships and live shares that tie id Id after the change, one line each; with
// Since, only those that stood before it too: what a user taking over the id inherits.
std::vector<std::string> TiesOf(const TRightsSnapshot& s, std::int32_t id,
                                const TRightsSnapshot* since = nullptr) {
    std::vector<std::string> ties;
    for (const TSnapshotPair& p : s.Pairs) {
        if (p.UserId != id) continue;
        if (since && !since->IsMember(p.GroupId, id)) continue;
        ties.push_back("  the membership in " + GroupNamed(s, p.GroupId));
    }
    for (std::size_t k = 0; k < s.Shares.size(); ++k) {
        const auto share = static_cast<std::int32_t>(k);
        if (s.Shares[k].Deleted || s.Shares[k].OwnerId != id) continue;
        if (since && (k >= since->Shares.size() || since->Shares[k].Deleted ||
                      since->Shares[k].OwnerId != id))
            continue;
        ties.push_back("  " + ShareNamed(s, share) + ", as its owner");
    }
    return ties;
}

template <class T> void SortDistinct(std::vector<T>& v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
}

bool Contains(const std::vector<std::int32_t>& sorted, std::int32_t id) {
    return std::binary_search(sorted.begin(), sorted.end(), id);
}

} // namespace

namespace {

// ReadPreviewSnapshots, with the share indexes it makes on the way, Old of Before and Now of
// After, for the comparison to use again.
TStatus ReadSnapshots(const std::vector<TBatchChange>& changes, TRightsSnapshot& before,
                      TRightsSnapshot& after, std::optional<TPathRights>& oldIndex,
                      std::optional<TPathRights>& nowIndex) {
    const TDatabaseFiles files = CurrentDatabaseFiles();
    after = TRightsSnapshot{};
    if (TStatus read = before.ReadRecords(files); !read.Ok()) return read;
    // What the change names: the records it writes, the groups of the pairs it adds or
    // removes; and the records as they are after it (pairs aside).
    std::vector<std::int32_t> users, groups, shares;
    std::vector<TBatchChange> records;
    for (const TBatchChange& c : changes) {
        if (c.Kind != TBatchChange::TKind::ckRecord) {
            groups.push_back(c.GroupId);
            continue;
        }
        records.push_back(c);
        (c.File == TMarkedFile::mfUsers    ? users
         : c.File == TMarkedFile::mfGroups ? groups
                                           : shares)
            .push_back(c.Id);
    }
    SortDistinct(users);
    TRightsSnapshot recordsAfter = before;
    recordsAfter.Apply(records);
    // The groups of the users it writes: their memberships stand whatever it does.
    if (!users.empty()) {
        if (TStatus read = ScanRecords<TMemberRec>(
                files.Members,
                [&](const TMemberRec* recs, std::int32_t count, std::int32_t) {
                    for (std::int32_t k = 0; k < count; ++k)
                        if (Contains(users, recs[k].UserId)) groups.push_back(recs[k].GroupId);
                    return false;
                });
            !read.Ok())
            return read;
    }
    for (const TRightsSnapshot* side : {&before, &recordsAfter})
        for (const std::int32_t id : shares)
            if (id >= 0 && static_cast<std::size_t>(id) < side->Shares.size())
                groups.push_back(side->Shares[static_cast<std::size_t>(id)].GroupId);
    SortDistinct(groups);
    SortDistinct(shares);
    // The shares whose rights may differ, and the paths they cover: the comparison walks
    // nothing else, so the pairs of the groups of the shares that apply there are all it
    // needs, with those of the groups above.
    // Its shares are those of After: the one index serves both.
    const TPathRights& old = oldIndex.emplace(before);
    const TPathRights now(recordsAfter);
    std::vector<std::string> touched;
    for (const TRightsSnapshot* side : {&before, &recordsAfter})
        for (std::size_t k = 0; k < side->Shares.size(); ++k) {
            const TSnapshotShare& s = side->Shares[k];
            if (s.Deleted) continue;
            if (Contains(shares, static_cast<std::int32_t>(k)) || Contains(groups, s.GroupId) ||
                Contains(users, s.OwnerId))
                touched.push_back(s.LocalPath);
        }
    std::vector<std::int32_t> needed = groups;
    if (!touched.empty()) {
        std::vector<std::string> paths = old.SharePaths();
        const std::vector<std::string> more = now.SharePaths();
        paths.insert(paths.end(), more.begin(), more.end());
        SortDistinct(paths);
        TNormalPath normal, scratch;
        TPathAnswer answer;
        for (const std::string& path : paths) {
            if (!NormalisePath(path, normal)) continue;
            if (std::none_of(touched.begin(), touched.end(), [&](const std::string& local) {
                    return ShareCoversPath(local, normal, scratch);
                }))
                continue;
            const std::string text = NormalPathText(normal);
            for (const TPathRights* side : {&old, &now}) {
                side->ApplyingNormal(normal, text, answer);
                const TRightsSnapshot& named = side == &old ? before : recordsAfter;
                for (const std::int32_t id : answer.Applying)
                    needed.push_back(named.Shares[static_cast<std::size_t>(id)].GroupId);
            }
        }
        SortDistinct(needed);
    }
    if (TStatus read = before.ReadPairs(files, needed); !read.Ok()) return read;
    after = before;
    after.Apply(changes);
    nowIndex.emplace(now, after);
    return {};
}

} // namespace

TStatus ReadPreviewSnapshots(const std::vector<TBatchChange>& changes, TRightsSnapshot& before,
                             TRightsSnapshot& after) {
    std::optional<TPathRights> old, now;
    return ReadSnapshots(changes, before, after, old, now);
}

TStatus RightsPreview(const std::vector<TBatchChange>& changes, std::string& text) {
    text.clear();
    TRightsSnapshot before, after;
    std::optional<TPathRights> old, now;
    if (TStatus read = ReadSnapshots(changes, before, after, old, now); !read.Ok()) return read;
    for (const TRightsChange& c :
         CompareRights(before, after, PairDifferences(before, after), *old, *now))
        Line(text, RightsChangeLine(c));
    // What stays, once for each record the change touches, as the records are after it.
    std::set<std::pair<TMarkedFile, std::int32_t>> told;
    const TPathRights& rights = *now;
    for (const TBatchChange& c : changes) {
        if (c.Kind != TBatchChange::TKind::ckRecord || c.File == TMarkedFile::mfShares) continue;
        if (!told.insert({c.File, c.Id}).second) continue;
        const bool deletes = !RecordDeleted(c.Old) && RecordDeleted(c.New) && !c.Old.empty();
        if (c.File == TMarkedFile::mfGroups) {
            if (deletes && after.GroupHasRecord(c.Id) && !after.GroupLive(c.Id))
                DeletedGroupStays(after, rights, c.Id, text);
            continue;
        }
        if (!after.UserHasRecord(c.Id)) continue;
        const TSnapshotNamed& user = after.Users[static_cast<std::size_t>(c.Id)];
        std::vector<std::string> ties;
        if (deletes && user.Deleted) {
            ties = TiesOf(after, c.Id);
            if (ties.empty()) continue;
            Line(text, "deleted user " + Named(user, c.Id) +
                           " leaves its ties to whoever takes id " + to_string(c.Id) + " next:");
        } else if (!c.Old.empty() && RecordDeleted(c.Old) && !user.Deleted &&
                   before.UserHasRecord(c.Id) &&
                   before.Users[static_cast<std::size_t>(c.Id)].Deleted) {
            ties = TiesOf(after, c.Id, &before);
            if (ties.empty()) continue;
            Line(text, Named(user, c.Id) + " takes over id " + to_string(c.Id) + " and inherits:");
        } else {
            continue;
        }
        for (const std::string& tie : ties)
            Line(text, tie);
    }
    return {};
}
