/*
 * Reads yes or no from the first character alone, so "yellow" is true.
 */
#include "text/YesNo.h"

#include "text/CodePage.h"

bool YesNoToBool(const ShortStr<255>& text) {
    return !text.Empty() && UpCaseChar(text[0]) == 'Y';
}

ShortStr<255> BoolToYN(bool b) {
    return b ? "Y" : "N";
}
