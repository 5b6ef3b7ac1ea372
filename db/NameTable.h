#pragma once
// The names of all users or all groups, from one read of their file: what the listings show
// of a record, without holding the records themselves.

#include "platform/Status.h"
#include "text/ShortStr.h"

#include <vector>

struct TNameEntry {
    ShortStr<8> Name;
    bool Deleted = false;
};

// One entry per record, in id order (a missing file gives none). TRec is TUserRec or
// TGroupRec.
template <class TRec> TStatus ReadNames(std::vector<TNameEntry>& names);
