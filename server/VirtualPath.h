#pragma once
// TVirtualPath: a current directory kept as "/"-separated components relative to a root,
// changed by change-directory requests. It works on text only and never asks the file
// system whether a directory exists.
//
// Requests may be absolute ("/x/y") or relative ("x", "../y"), and "\" serves as a
// separator as well as "/". "." and empty components are skipped and ".." removes the
// last component, but never climbs above the root: whatever a request holds, Path never
// holds a "." or ".." component, so it always names a place at or below the root.
// A request whose path would not fit in 255 characters is refused.

#include "text/ShortStr.h"

#include <cstdint>

struct TVirtualPath {
    // Only bit 0 counts: 1 = the operations work; 0 = they leave Path alone and ChangeDir
    // answers false.
    std::uint8_t Enabled = 1;
    // Components joined by "/", no "/" at the start; empty = the root.
    ShortStr<255> Path;

    // Turns every "\" of Path into "/" and drops one "/" at its end.
    void Normalize();
    // Applies the request to Path. False, and Path stays, when not enabled or when the new
    // path would be longer than 255 characters.
    bool ChangeDir(const ShortStr<255>& s);
    // The Path that ChangeDir with S would give; this object is not changed.
    ShortStr<255> Resolved(const ShortStr<255>& s) const;
};
