#pragma once
// The two rules that every evaluation of rights on a path shares, the server's
// (UserPathAccess, GroupPathAccess) and the whole-database ones (db/PathRights.h), so that
// both give the same answer by construction:
//
// - which shares apply to a path: a share whose LocalPath is empty applies everywhere,
//   any other one where the path equals its LocalPath or lies below it, component by
//   component, after both are normalised (text/NormalPath.h); a LocalPath that climbs above
//   its root applies nowhere;
// - how the rights of the applying shares add up: share by share in id order, the access
//   texts that count for the principal joined, and the walk ends after the first share with
//   which r, w and x are all held, so that a v or n only a later share gives is missing.

#include "db/ShareAccess.h"
#include "text/NormalPath.h"

#include <string_view>

constexpr TShareAccess FullAccess = AccessRead | AccessWrite | AccessExecute;

// Whether a share with LocalPath applies to Path (normalised). Scratch is room for the
// reduction of a LocalPath with "..", so that a loop over many shares allocates once.
inline bool ShareCoversPath(std::string_view localPath, const TNormalPath& path,
                            TNormalPath& scratch) {
    return localPath.empty() || DirCovers(localPath, path, scratch);
}

// The rights of one principal, share by share.
struct TRightsWalk {
    TShareAccess Rights = 0;
    bool Stopped = false; // r, w and x are held: no later share is looked at

    // Joins what one share grants; true when the walk ends with this share.
    bool Join(TShareAccess granted) {
        Rights = static_cast<TShareAccess>(Rights | granted);
        Stopped = (Rights & FullAccess) == FullAccess;
        return Stopped;
    }
};
