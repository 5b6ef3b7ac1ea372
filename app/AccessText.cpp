/*
 * Maps the low five access bits to letters and back, the index in Letters being the bit number: 5
 * gives "r-x--" and "r-x--" gives 5.
 */
#include "app/AccessText.h"

namespace {
constexpr std::string_view Letters = "rwxvn";
}

ShortStr<5> AccessToText(TShareAccess access) {
    ShortStr<5> text;
    for (std::size_t i = 0; i < Letters.size(); ++i)
        text.Append((access >> i) & 1 ? Letters[i] : '-');
    return text;
}

TShareAccess ParseAccess(std::string_view text) {
    TShareAccess access = 0;
    for (std::size_t i = 0; i < Letters.size() && i < text.size(); ++i)
        if (text[i] == Letters[i]) access = static_cast<TShareAccess>(access | 1u << i);
    return access;
}
