#pragma once
// A name as the operating system gets it: at most 254 characters (a 255-character name
// would have no room for its NUL) and ending at an embedded NUL, if any.

#include "text/ShortStr.h"

#include <string>

inline std::string OsName(const ShortStr<255>& name) {
    const std::string_view v = name.View().substr(0, 254);
    return std::string(v.substr(0, v.find('\0')));
}
