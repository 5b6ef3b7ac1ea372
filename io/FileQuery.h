#pragma once
// Questions about directory entries by name. A name with '*' or '?' in its last part is
// a pattern: the answer is then true when any entry of the wanted kind matches. Names are
// limited to 254 characters (a 255th is dropped).

#include "text/ShortStr.h"

bool FileExists(const ShortStr<255>& name); // any entry that is not a directory, hidden ones too
bool DirExists(const ShortStr<255>& name);  // a directory
void DeleteFile(const ShortStr<255>& name); // the outcome is not reported
