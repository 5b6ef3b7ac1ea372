#pragma once
// The five-character text of a share's rights: one position per right in the order
// r, w, x, v, n, the right's lower-case letter when granted and "-" when not.

#include "db/ShareAccess.h"
#include "text/ShortStr.h"

#include <string_view>

// Always five characters; bits 5 to 7 have no letter and are ignored.
ShortStr<5> AccessToText(TShareAccess access);

// Sets a right only when its own letter stands in its own position; anything else (a "-",
// a blank, an upper-case or misplaced letter, a position the text does not reach) leaves it
// clear. Characters after the fifth are ignored.
TShareAccess ParseAccess(std::string_view text);
