/*
 * Counts what refers to one user or group id by scanning the membership file, then the share file.
 * ReadTies does the work for both public functions, which differ only in the fields their lambdas
 * pick: for a user, UserId is matched and GroupId collected, for a group the reverse. A failed
 * membership scan ends the call before the shares are read.
 */
#include "db/RecordTies.h"

#include "db/FileNames.h"
#include "db/RecordScan.h"
#include "db/Records.h"

#include <algorithm>
#include <vector>

namespace {

// Ties of id Id: Other(pair) is the other side of a pair that names it on its Side(pair);
// a share counts when Named(share) is Id.
template <class TSide, class TOther, class TNamed>
TStatus ReadTies(std::int32_t id, TSide side, TOther other, TNamed named, TRecordTies& ties) {
    ties = {};
    std::vector<std::int32_t> others;
    TStatus s = ScanRecords<TMemberRec>(
        MemberFileName, [&](const TMemberRec* recs, std::int32_t count, std::int32_t) {
            for (std::int32_t i = 0; i < count; ++i)
                if (side(recs[i]) == id) others.push_back(other(recs[i]));
            return false;
        });
    if (!s.Ok()) return s;
    // std::unique joins only neighbours, hence the sort: 7, 3, 7 becomes 3, 7, 7 and counts as 2.
    std::sort(others.begin(), others.end());
    ties.Memberships = static_cast<std::int32_t>(std::unique(others.begin(), others.end()) -
                                                 others.begin()); // a pair twice is one
    // Memberships is set by now and Shares grows during the scan, so after a failure here Ties may
    // hold partial counts.
    return ScanRecords<TShareRec>(ShareFileName,
                                  [&](const TShareRec* recs, std::int32_t count, std::int32_t) {
                                      for (std::int32_t i = 0; i < count; ++i)
                                          if (!IsDeleted(recs[i].Flags) && named(recs[i]) == id)
                                              ++ties.Shares;
                                      return false;
                                  });
}

} // namespace

TStatus ReadUserTies(std::int32_t userId, TRecordTies& ties) {
    return ReadTies(
        userId, [](const TMemberRec& m) { return m.UserId.Get(); },
        [](const TMemberRec& m) { return m.GroupId.Get(); },
        [](const TShareRec& s) { return s.OwnerId.Get(); }, ties);
}

TStatus ReadGroupTies(std::int32_t groupId, TRecordTies& ties) {
    return ReadTies(
        groupId, [](const TMemberRec& m) { return m.GroupId.Get(); },
        [](const TMemberRec& m) { return m.UserId.Get(); },
        [](const TShareRec& s) { return s.GroupId.Get(); }, ties);
}
