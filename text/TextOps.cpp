#include "text/TextOps.h"

#include "text/TextStrip.h"

#include <algorithm>

ShortStr<255> CutToken(ShortStr<255>& s, const TCharSet& delims) {
    const SStrStripHow bothEnds{shFront, shEnd};
    s = StrStrip(s, delims, bothEnds);
    const std::string_view v = s.View();
    std::size_t i = 0;
    while (i < v.size() && !delims.Has(v[i]))
        ++i;
    const ShortStr<255> word(v.substr(0, i));
    s = StrStrip(ShortStr<255>(v.substr(std::min(i + 1, v.size()))), delims, bothEnds);
    return word;
}

ShortStr<255> CutBetween(ShortStr<255>& s, const ShortStr<255>& startText,
                         const ShortStr<255>& endText) {
    constexpr std::size_t npos = std::string_view::npos;
    const std::string_view v = s.View();
    const std::size_t start = startText.Empty() ? 0 : v.find(startText.View());
    if (start == npos) return ShortStr<255>();
    // An empty end marker stands just past the end of S, so it always follows the start.
    // Placed on the last character instead, it would refuse every piece that ends there:
    // a one-character S without markers would give nothing.
    const std::size_t end = endText.Empty() ? v.size() : v.find(endText.View());
    if (end == npos || (!endText.Empty() && end <= start)) return ShortStr<255>();
    // The end marker may overlap the start marker ("ab" between "ab" and "b"): the piece
    // is then empty.
    const std::size_t from = start + startText.Length();
    const ShortStr<255> piece(from < end ? v.substr(from, end - from) : std::string_view());
    ShortStr<255> rest(v.substr(0, start));
    rest.Append(v.substr(std::min(end + endText.Length(), v.size())));
    s = rest;
    return piece;
}

ShortStr<255> UpperAscii(const ShortStr<255>& s) {
    ShortStr<255> r = s;
    for (std::size_t i = 0; i < r.Length(); ++i)
        if (r[i] >= 'a' && r[i] <= 'z') r[i] = static_cast<char>(r[i] - 'a' + 'A');
    return r;
}
