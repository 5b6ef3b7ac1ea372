#pragma once
// Yes/no values as text and back.

#include "text/ShortStr.h"

// True when the first character is "Y" or "y"; false for "N", "n", any other character
// and the empty text.
bool YesNoToBool(const ShortStr<255>& text);
// "Y" or "N".
ShortStr<255> BoolToYN(bool b);
