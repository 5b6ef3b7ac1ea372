/*
 * Splits texts through views into them: the field functions only read, while the token functions
 * copy out the token and then cut it, with its delimiter, from the caller's text.
 */
#include "text/Fields.h"

#include "text/TextStrip.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr std::string_view Separators = " ;";

} // namespace

std::uint8_t FieldCount(const ShortStr<255>& text, const ShortStr<255>& delims) {
    if (text.Empty()) return 0;
    unsigned count = 1;
    for (const char c : text.View())
        if (delims.View().find(c) != std::string_view::npos) ++count;
    return static_cast<std::uint8_t>(count);
}

ShortStr<255> FieldAt(const ShortStr<255>& text, std::uint8_t n) {
    if (n == 0 || FieldCount(text, Separators) < n) return {};
    std::string_view rest = text.View();
    // The count check above guarantees n - 1 separators, so find_first_of finds one each time.
    for (std::uint8_t i = 1; i < n; ++i)
        rest.remove_prefix(rest.find_first_of(Separators) + 1);
    return rest.substr(0, rest.find_first_of(Separators));
}

ShortStr<255> NextToken(ShortStr<255>& text) {
    text = TrimChar(text, ' ');
    std::string_view t = text.View();
    const bool quoted = !t.empty() && t.front() == '"';
    if (quoted) t.remove_prefix(1);
    const std::size_t end = quoted ? t.find('"') : t.find_first_of(Separators);
    const ShortStr<255> token = t.substr(0, end);
    std::size_t drop = end == std::string_view::npos ? t.size() : end + 1;
    // Skips the character after the closing quote too: "a b";c leaves c.
    if (quoted && end != std::string_view::npos) ++drop;
    // A closing quote at the very end puts drop one past the size, where substr would throw.
    text = t.substr(std::min(drop, t.size()));
    return token;
}

ShortStr<255> CutToken(ShortStr<255>& s, const TCharSet& delims) {
    const SStrStripHow bothEnds{shFront, shEnd};
    s = StrStrip(s, delims, bothEnds);
    const std::string_view v = s.View();
    std::size_t i = 0;
    while (i < v.size() && !delims.Has(v[i]))
        ++i;
    // Copied before s is overwritten, since v points into s.
    const ShortStr<255> word(v.substr(0, i));
    s = StrStrip(ShortStr<255>(v.substr(std::min(i + 1, v.size()))), delims, bothEnds);
    return word;
}
