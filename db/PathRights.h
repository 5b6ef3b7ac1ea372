#pragma once
// TPathRights: the rights of every user, or every group, on a local path at once, from a
// snapshot of the database (db/RightsSnapshot.h), by the rules of the server's own
// evaluation (db/RightsWalk.h): for each principal the answer is what UserPathAccess or
// GroupPathAccess would give on the same files.
//
// Only a principal with a tie to a share that applies to the path can hold anything there:
// a user that owns such a share or is a member of its group (when that group has a record,
// deleted or not), a group that such a share names. So the work for a path is the applying
// shares and the members of their groups, never the whole user file; and the shares that
// apply are found by looking up the path and each directory above it in an index of the
// shares' normalised LocalPaths, not by comparing the path with every share.
//
// Users and groups are ids here, whatever their records say: a deleted user or group, or an
// id with no record at all, is answered like any other. Which of them to show is the
// caller's choice.

#include "db/RightsSnapshot.h"
#include "db/RightsWalk.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// One share's part in a principal's rights: the owner's or the group's access text of the
// share, as the walk joined it (a part may grant nothing: a tie with an empty access text).
struct TRightsPart {
    std::int32_t ShareId = 0;
    bool Owner = false; // the owner's access text; else the group's
    TShareAccess Access = 0;
};

struct TPrincipalRights {
    std::int32_t Id = 0;
    TShareAccess Rights = 0;
    bool Stopped = false;        // r, w and x are held: no later share was looked at
    std::uint32_t FirstPart = 0; // its parts in TPathAnswer::Parts, in share order
    std::uint32_t PartCount = 0;
};

// The answer at one path.
struct TPathAnswer {
    bool Climbs = false;                // the path climbs above its root: nobody holds anything
    std::string Path;                   // the path as compared (text/NormalPath.h)
    std::vector<std::int32_t> Applying; // the live shares that apply, in id order
    std::vector<TPrincipalRights> Principals; // every principal with a tie, by id
    std::vector<TRightsPart> Parts;
    // Room for the walk's ties, kept from question to question.
    struct TTie {
        std::int32_t Principal;
        std::uint32_t Order; // the share's place among the applying ones
        bool Owner;
        TShareAccess Access;
    };
    std::vector<TTie> Ties;

    std::span<const TRightsPart> PartsOf(const TPrincipalRights& p) const {
        return std::span<const TRightsPart>(Parts).subspan(p.FirstPart, p.PartCount);
    }
    // The principal's entry, or null when it has no tie here (and so no rights).
    const TPrincipalRights* Find(std::int32_t id) const;
};

class TPathRights {
public:
    // Indexes the live shares of Snapshot, which must outlive this object and whose shares
    // must not change; the pairs are looked up at each question (so that they may be read
    // after the groups that a path needs are known: TRightsSnapshot::ReadPairs).
    explicit TPathRights(const TRightsSnapshot& snapshot);
    // The index of Other for Snapshot, whose shares must be those of Other's snapshot (its
    // pairs may differ): a snapshot and a copy of it with other pairs share one index.
    TPathRights(const TPathRights& other, const TRightsSnapshot& snapshot);

    // The users' rights on Path (as UserPathAccess gives them), or the groups' (as
    // GroupPathAccess gives them). Answer is filled anew; reusing one keeps its room.
    void Users(std::string_view path, TPathAnswer& answer) const;
    void Groups(std::string_view path, TPathAnswer& answer) const;
    // The users' rights on Path as Users gives them, for the users Ids (sorted, distinct)
    // alone: the work is the applying shares times Ids, whatever the size of their groups.
    void UsersAmong(std::string_view path, std::span<const std::int32_t> ids,
                    TPathAnswer& answer) const;
    // Only the path and the shares that apply there (Climbs, Path and Applying; no
    // principals), for a path already in its normal form, Normal (NormalisePath succeeded),
    // with Text its NormalPathText: what a caller that asks several snapshots about one path
    // looks at to tell whether anything there needs a walk.
    void ApplyingNormal(const TNormalPath& normal, std::string_view text,
                        TPathAnswer& answer) const;
    // UsersAmong and Groups for the path that Answer was last filled for (by Applying or any
    // of the above, on this object), without looking the path up again: only the principals
    // and their parts are made anew. Nothing for a path that climbs.
    void UsersAmongAgain(std::span<const std::int32_t> ids, TPathAnswer& answer) const;
    void GroupsAgain(TPathAnswer& answer) const;

    // The shares' LocalPaths as distinct normalised texts (those that climb and the empty
    // ones left out), sorted: the places where rights can differ from the directory above.
    std::vector<std::string> SharePaths() const;

private:
    bool FindApplying(std::string_view path, TPathAnswer& answer) const;
    template <class TTies> void Walk(TPathAnswer& answer, TTies ties) const;
    template <class TTies> void WalkAgain(TPathAnswer& answer, TTies ties) const;

    const TRightsSnapshot& Snapshot;
    // The live shares by the key of their normalised LocalPath (root, a NUL, the rest),
    // looked up by views: the keys of a path and of every directory above it are the
    // prefixes of the path's own key, which is made once.
    struct TKeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const {
            return std::hash<std::string_view>{}(key);
        }
    };
    struct TIndex {
        std::unordered_map<std::string, std::vector<std::int32_t>, TKeyHash, std::equal_to<>>
            ByPath;
        std::vector<std::int32_t> Everywhere; // live shares with an empty LocalPath
    };
    std::shared_ptr<const TIndex> Index;
};
