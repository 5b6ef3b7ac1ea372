#include "text/TextBetween.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t None = std::string_view::npos;

} // namespace

ShortStr<255> ExtractBetween(const ShortStr<255>& text, char startCh, char endCh) {
    const std::string_view t = text.View();
    const std::size_t start = startCh == '\0' ? None : t.find(startCh);
    if (endCh == '\0') return start == None ? t : t.substr(start + 1);
    const std::size_t end = t.find(endCh);
    if (end == None) return {};
    if (startCh == '\0') return t.substr(0, end);
    // With startCh absent the text runs from the front, as if it stood before it.
    const std::size_t from = start == None ? 0 : start + 1;
    return end > from ? t.substr(from, end - from) : std::string_view();
}

ShortStr<255> CutBetween(ShortStr<255>& s, const ShortStr<255>& startText,
                         const ShortStr<255>& endText) {
    const std::string_view v = s.View();
    const std::size_t start = startText.Empty() ? 0 : v.find(startText.View());
    if (start == None) return ShortStr<255>();
    // An empty end marker stands just past the end of S, so it always follows the start.
    // Placed on the last character instead, it would refuse every piece that ends there:
    // a one-character S without markers would give nothing.
    const std::size_t end = endText.Empty() ? v.size() : v.find(endText.View());
    if (end == None || (!endText.Empty() && end <= start)) return ShortStr<255>();
    // The end marker may overlap the start marker ("ab" between "ab" and "b"): the piece
    // is then empty.
    const std::size_t from = start + startText.Length();
    const ShortStr<255> piece(from < end ? v.substr(from, end - from) : std::string_view());
    ShortStr<255> rest(v.substr(0, start));
    rest.Append(v.substr(std::min(end + endText.Length(), v.size())));
    s = rest;
    return piece;
}
