/*
 * Finds the piece between two markers. ExtractBetween takes single characters and leaves its input
 * alone; TakeBetween takes texts and also cuts the piece and its markers out. Both look for each
 * marker from the front, so an end marker standing before the start marker is not skipped.
 */
#include "util/TextBetween.h"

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
    // ")a(b)" between "(" and ")" has end 0 and from 3, so the result is empty.
    return end > from ? t.substr(from, end - from) : std::string_view();
}

ShortStr<255> TakeBetween(ShortStr<255>& text, const ShortStr<255>& startMark,
                          const ShortStr<255>& endMark) {
    const std::string_view t = text.View();
    const std::size_t p1 = startMark.Empty() ? 0 : t.find(startMark.View());
    const std::size_t p2 = endMark.Empty() ? t.size() : t.find(endMark.View());
    if (p1 == None || p2 == None || p2 <= p1) return {};
    const std::size_t from = p1 + startMark.Length();
    const ShortStr<255> cut = p2 > from ? t.substr(from, p2 - from) : std::string_view();
    const std::size_t after = std::min(t.size(), p2 + endMark.Length());
    // t looks into text itself, so the piece and both remaining parts are copied before text is
    // overwritten.
    text = std::string(t.substr(0, p1)) + std::string(t.substr(after));
    return cut;
}
