#pragma once
// A path reduced by its text alone, so that two spellings of the same place compare equal
// and a path cannot leave a directory by climbing out of it. The file system is not
// consulted: a symbolic link inside the path is taken as an ordinary directory, so
// "link/.." is the directory that holds the link, whatever the link points to.
//
// The rules:
// - "/" and "\" both separate components; a run of separators counts as one.
// - The root is kept as it stands: a drive prefix ("C:", a letter and a colon at the very
//   start), a leading separator, both ("C:\"), or nothing (a relative path). "C:" and "C:\"
//   are different roots, and so are "/" and "C:\".
// - "." components go; ".." removes the component before it. A ".." with no component left
//   to remove climbs above the root: such a path has no normal form.
// - A trailing separator is not significant: "/srv/ftp/" and "/srv/ftp" are the same path.
// - Letters keep their case, and are compared as they stand.

#include <string>
#include <string_view>

struct TNormalPath {
    std::string Root; // "", "/", "C:" or "C:/" (separators written as "/")
    std::string Rest; // each component followed by "/": "srv/ftp/" (empty at the root)
};

// Fills Out with the normal form of Path. False when Path climbs above its root (Out is
// then cleared).
bool NormalisePath(std::string_view path, TNormalPath& out);

// What a ".." does that finds no component left to remove.
enum class TClimbAboveRoot { Refuse, StayAtRoot };

// The walk of the rules above, on its own: applies the components of Steps one by one to
// Path, a text of components joined by "/" ("srv/ftp", empty at the root). "." and empty
// components are skipped, ".." removes everything from Path's last "/" on (all of Path
// when it holds none), and any other component is appended after a "/". A ".." that finds
// Path empty changes nothing with StayAtRoot; with Refuse it ends the walk with false,
// Path keeping what the steps before it made. Steps that start with a separator are
// relative all the same: the caller decides what a leading separator means.
bool ApplyPathSteps(std::string& path, std::string_view steps, TClimbAboveRoot climb);

// True when Path is Dir or lies below it, component by component: C:\FTP covers C:\FTP and
// C:\FTP\pub\file, not C:\FTPDATA\x. A root covers every path with the same root.
bool PathCovers(const TNormalPath& dir, const TNormalPath& path);

// Whether Dir, in its normal form, covers Path: the answer of NormalisePath(Dir) and then
// PathCovers, false when Dir climbs above its root. A Dir without ".." is compared with
// Path component by component where it stands, with nothing built, and the first
// component that differs ends the comparison; only a Dir with ".." is reduced, in Scratch.
bool DirCovers(std::string_view dir, const TNormalPath& path, TNormalPath& scratch);

// The normal form as text, with "/" as the separator and no trailing one except at the
// root: "C:/FTP/pub", "/", "C:", "a/b"; "." for a relative path with no components.
std::string NormalPathText(const TNormalPath& path);
