/*
 * Each function deals first with a text that already fills width, so the unsigned subtractions
 * after that cannot wrap.
 */
#include "text/Padding.h"

#include <algorithm>
#include <string>

namespace {

constexpr std::size_t SpaceStore = 100;

} // namespace

ShortStr<255> PadRight(const ShortStr<255>& text, std::uint8_t width, char fill) {
    if (text.Length() >= width) return text.View().substr(0, width);
    std::size_t count = width - text.Length();
    if (fill == ' ') count = std::min(count, SpaceStore);
    ShortStr<255> r = text;
    r.Append(std::string(count, fill));
    return r;
}

ShortStr<255> PadLeft(const ShortStr<255>& text, std::uint8_t width, char fill) {
    if (text.Length() >= width) return text.View().substr(0, width);
    return std::string(width - text.Length(), fill) + text.Str();
}

ShortStr<255> Center(const ShortStr<255>& text, std::uint8_t width, char fill) {
    if (text.Length() >= width) return PadRight(text, width, fill);
    const std::size_t left = (width - text.Length()) / 2;
    // Only the right part goes through the cap on spaces: an empty text centred in 255 gets 127
    // spaces on the left and 100 on the right.
    return PadRight(std::string(left, fill) + text.Str(), width, fill);
}
