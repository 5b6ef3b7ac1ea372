#include "db/PathAccess.h"

#include "db/FileNames.h"
#include "db/Membership.h"
#include "db/RecordScan.h"
#include "db/RightsWalk.h"
#include "text/NormalPath.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// What the walk needs of a live share that applies to the path.
struct TApplyingShare {
    std::int32_t Id;
    std::int32_t OwnerId;
    TShareAccess OwnerAccess;
    std::int32_t GroupId;
    TShareAccess GroupAccess;
    TShareAccess OtherAccess;
};

// Notes the first read that failed: what the answer then lacks is that file's part.
void NoteFailure(const TStatus& read, TStatus& failure) {
    if (!read.Ok() && failure.Ok()) failure = read;
}

// The live shares that apply to Path, in id order, from one reading of the share file; their
// LocalPaths go to Paths, for a trace, when it is given. Sure(share) gives the rights of an
// applying share that count whatever the other files say: once those reach r, w and x, the
// walk ends at that share at the latest, so without a trace (which names the shares after
// the stop) the reading ends there too.
template <class TSure>
std::vector<TApplyingShare> ApplyingShares(const TNormalPath& path, TStatus& failure,
                                           std::vector<std::string>* paths, TSure sure) {
    std::vector<TApplyingShare> shares;
    TNormalPath local;
    TShareAccess sureRights = 0;
    const TStatus read = ScanRecordsByReads<TShareRec>(
        ShareFileName, [&](const TShareRec* recs, std::int32_t count, std::int32_t first) {
            for (std::int32_t k = 0; k < count; ++k) {
                const TShareRec& s = recs[k];
                if (IsDeleted(s.Flags) || !ShareCoversPath(s.LocalPath.View(), path, local))
                    continue;
                shares.push_back(
                    {first + k, s.OwnerId, s.OwnerAccess, s.GroupId, s.GroupAccess, s.OtherAccess});
                if (paths) paths->push_back(s.LocalPath.Str());
                sureRights |= sure(shares.back());
                if (!paths && (sureRights & FullAccess) == FullAccess) return true;
            }
            return false;
        });
    NoteFailure(read, failure);
    return shares;
}

// One evaluation: the path normalised, the trace readied, the live shares that apply (none
// when the path climbs above its root), and the first read that failed.
struct TEvaluation {
    template <class TSure>
    TEvaluation(const ShortStr<255>& path, TPathTrace* trace, TSure sure) : Trace(trace) {
        TNormalPath normal;
        const bool ok = NormalisePath(path.View(), normal);
        if (Trace) {
            *Trace = TPathTrace{};
            Trace->PathClimbs = !ok;
            if (ok) Trace->Path = NormalPathText(normal);
        }
        if (ok) Shares = ApplyingShares(normal, Failure, Trace ? &Paths : nullptr, sure);
    }

    // The one walk behind both evaluations: the applying shares in id order, each through
    // Take, which decides whether its owner and group parts count for the principal.
    template <class TTake> TShareAccess Walk(TTake take) {
        TRightsWalk walk;
        for (std::size_t k = 0; k < Shares.size(); ++k) {
            const TApplyingShare& s = Shares[k];
            TPathTraceStep step;
            step.ShareId = s.Id;
            step.OwnerId = s.OwnerId;
            step.OwnerAccess = s.OwnerAccess;
            step.GroupId = s.GroupId;
            step.GroupAccess = s.GroupAccess;
            step.OtherAccess = s.OtherAccess;
            take(s, step);
            step.Granted = static_cast<TShareAccess>((step.OwnerCounted ? s.OwnerAccess : 0) |
                                                     (step.GroupCounted ? s.GroupAccess : 0));
            const bool stopped = step.Stopped = walk.Join(step.Granted);
            if (Trace) {
                step.LocalPath = std::move(Paths[k]);
                Trace->Steps.push_back(std::move(step));
            }
            if (stopped) {
                if (Trace)
                    for (std::size_t j = k + 1; j < Shares.size(); ++j)
                        Trace->Unseen.push_back(Shares[j].Id);
                break;
            }
        }
        if (Trace) {
            Trace->Incomplete = !Failure.Ok();
            Trace->Failure = Failure;
            Trace->Rights = walk.Rights;
        }
        return walk.Rights;
    }

    TPathTrace* Trace;
    TStatus Failure;
    std::vector<TApplyingShare> Shares;
    std::vector<std::string> Paths; // the shares' LocalPaths, for a trace
};

} // namespace

TShareAccess UserPathAccess(const TUserBuf& user, const ShortStr<255>& path, TPathTrace* trace) {
    TEvaluation e(path, trace, [&](const TApplyingShare& s) -> TShareAccess {
        return s.OwnerId == user.Id ? s.OwnerAccess : TShareAccess{0};
    });
    std::int32_t groupCount = 0;
    if (!e.Shares.empty())
        NoteFailure(CountRecords(GroupFileName, sizeof(TGroupRec), groupCount), e.Failure);
    const auto hasRecord = [&](std::int32_t group) { return group >= 0 && group < groupCount; };
    // Only memberships of the groups with a record that applying shares name matter, and
    // once the user is found in all of them, the rest of the file cannot change the answer.
    std::vector<std::int32_t> wanted;
    for (const TApplyingShare& s : e.Shares)
        if (hasRecord(s.GroupId)) wanted.push_back(s.GroupId);
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    std::vector<bool> member;
    if (!wanted.empty()) NoteFailure(FindGroupsOf(user.Id, wanted, member), e.Failure);
    return e.Walk([&](const TApplyingShare& s, TPathTraceStep& step) {
        step.OwnerCounted = s.OwnerId == user.Id;
        const bool known = hasRecord(s.GroupId);
        step.Group = known ? TGroupLookup::glRecord : TGroupLookup::glNoRecord;
        if (known) {
            const auto at = std::lower_bound(wanted.begin(), wanted.end(), s.GroupId);
            step.Member = member[static_cast<std::size_t>(at - wanted.begin())];
        }
        step.GroupCounted = step.Member;
    });
}

TShareAccess GroupPathAccess(const TGroupBuf& group, const ShortStr<255>& path, TPathTrace* trace) {
    TEvaluation e(path, trace, [&](const TApplyingShare& s) -> TShareAccess {
        return s.GroupId == group.Id ? s.GroupAccess : TShareAccess{0};
    });
    return e.Walk([&](const TApplyingShare& s, TPathTraceStep& step) {
        step.GroupCounted = s.GroupId == group.Id;
    });
}

TShareAccess UserPathAccess(const TUserBuf& user, const ShortStr<255>& path) {
    return UserPathAccess(user, path, nullptr);
}
TShareAccess GroupPathAccess(const TGroupBuf& group, const ShortStr<255>& path) {
    return GroupPathAccess(group, path, nullptr);
}

bool UserMayR(const TUserBuf& user, const ShortStr<255>& path) {
    return (UserPathAccess(user, path) & AccessRead) != 0;
}
bool UserMayW(const TUserBuf& user, const ShortStr<255>& path) {
    return (UserPathAccess(user, path) & AccessWrite) != 0;
}
bool UserMayX(const TUserBuf& user, const ShortStr<255>& path) {
    return (UserPathAccess(user, path) & AccessExecute) != 0;
}
bool UserMayV(const TUserBuf& user, const ShortStr<255>& path) {
    return (UserPathAccess(user, path) & AccessView) != 0;
}
bool UserMayN(const TUserBuf& user, const ShortStr<255>& path) {
    return (UserPathAccess(user, path) & AccessNone) != 0;
}
bool GroupMayR(const TGroupBuf& group, const ShortStr<255>& path) {
    return (GroupPathAccess(group, path) & AccessRead) != 0;
}
bool GroupMayW(const TGroupBuf& group, const ShortStr<255>& path) {
    return (GroupPathAccess(group, path) & AccessWrite) != 0;
}
bool GroupMayX(const TGroupBuf& group, const ShortStr<255>& path) {
    return (GroupPathAccess(group, path) & AccessExecute) != 0;
}
