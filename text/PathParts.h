#pragma once
// A path split into its directory part and its name. Components are separated by "/" or
// "\"; a drive prefix, a letter and a colon at the very start ("C:"), ends a part too. A
// colon anywhere else is an ordinary character of a file name.

#include "text/ShortStr.h"

#include <cstddef>
#include <string_view>

// Everything after the last separator (the whole path when it has none):
// C:\dir\name.ext gives name.ext, C:name gives name.
ShortStr<255> FileNamePart(const ShortStr<255>& path);
// Everything up to and including the last separator (empty when it has none):
// C:\dir\name.ext gives C:\dir\, name.ext gives the empty text.
ShortStr<255> DirPart(const ShortStr<255>& path);

// True for "X:" at the start of Path, X a letter A-Z or a-z.
bool HasDrivePrefix(std::string_view path);
// Length of the directory part of Path: the index after its last separator, or 0.
std::size_t DirPartLength(std::string_view path);
