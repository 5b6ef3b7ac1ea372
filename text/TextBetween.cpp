#include "text/TextBetween.h"

#include "text/TextOps.h"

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

ShortStr<255> TakeBetween(ShortStr<255>& text, const ShortStr<255>& startMark,
                          const ShortStr<255>& endMark) {
    // The same cut as the support layer's; the two names serve their two families.
    return CutBetween(text, startMark, endMark);
}
