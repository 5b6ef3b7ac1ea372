/*
 * Strips by one of two routes: a filtering copy for shAll, otherwise two indices that close in on
 * the part to keep.
 */
#include "text/TextStrip.h"

ShortStr<255> StrStrip(const ShortStr<255>& s, const TCharSet& chars, SStrStripHow how) {
    const std::string_view v = s.View();
    if (how.Has(shAll)) {
        ShortStr<255> r;
        for (const char c : v)
            if (!chars.Has(c)) r.Append(c);
        return r;
    }
    std::size_t first = 0, last = v.size();
    if (how.Has(shFront))
        while (first < last && chars.Has(v[first]))
            ++first;
    // Stopping at first leaves an empty range when every character is in chars.
    if (how.Has(shEnd))
        while (last > first && chars.Has(v[last - 1]))
            --last;
    return ShortStr<255>(v.substr(first, last - first));
}
