#pragma once
// What one path access evaluation looked at and why it answered as it did, for a tool that
// explains a user's or a group's rights. UserPathAccess and GroupPathAccess fill it when
// given one; the answer is the same with or without it.

#include "db/ShareAccess.h"
#include "platform/Status.h"

#include <cstdint>
#include <string>
#include <vector>

// Whether the group that a share names has a record in the group file (deleted or not).
enum class TGroupLookup {
    glNotRead,  // the group evaluation, which reads no group file
    glRecord,   // 0 <= GroupId < the number of whole group records
    glNoRecord, // any other id, or no group file
};

// One live share that applies to the path, as the evaluation took it.
struct TPathTraceStep {
    std::int32_t ShareId = 0;
    std::string LocalPath; // as stored
    std::int32_t OwnerId = 0;
    TShareAccess OwnerAccess = 0;
    bool OwnerCounted = false; // user evaluation: the user owns the share, OwnerAccess joined
    std::int32_t GroupId = 0;
    TShareAccess GroupAccess = 0;
    TGroupLookup Group = TGroupLookup::glNotRead;
    // User evaluation: the user is a member of the share's group. Learnt only for a group
    // with a record (false otherwise), since a group without one gives nothing anyway.
    bool Member = false;
    // GroupAccess joined: the user is a member of a group with a record, or (group
    // evaluation) the share's GroupId is the group's.
    bool GroupCounted = false;
    TShareAccess OtherAccess = 0; // never counted: no evaluation grants it
    TShareAccess Granted = 0;     // what the share gave: the access texts that counted, joined
    bool Stopped = false;         // r, w and x were all held after this share: the walk ended here
};

struct TPathTrace {
    // The path as it was compared (see text/NormalPath.h); empty when it climbs.
    std::string Path;
    bool PathClimbs = false; // the path climbs above its root: no share looked at, no rights
    // A file existed but could not be opened or read to its end; what it would have given
    // beyond the part read is missing from the answer.
    bool Incomplete = false;
    TStatus Failure;                   // when Incomplete: the first read that failed
    std::vector<TPathTraceStep> Steps; // the applying live shares looked at, in id order
    std::vector<std::int32_t> Unseen;  // applying live shares after the stop, never looked at
    TShareAccess Rights = 0;           // the answer
};
