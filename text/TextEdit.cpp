#include "text/TextEdit.h"

#include <string>

namespace {

// A bound that no sensible replacement comes near; it only guarantees that a rewriting
// which keeps producing new occurrences of oldText still ends.
constexpr int MaxReplacements = 65536;

} // namespace

ShortStr<255> ReplaceAll(const ShortStr<255>& text, const ShortStr<255>& newText,
                         const ShortStr<255>& oldText) {
    const std::string_view from = oldText.View(), to = newText.View();
    if (from.empty()) return text;
    std::string t = text.Str();
    // Without a fresh search each time, resume after the inserted text.
    const bool onePass = to.find(from) != std::string_view::npos;
    std::size_t at = t.find(from);
    for (int done = 0; at != std::string::npos && done < MaxReplacements; ++done) {
        t.replace(at, from.size(), to);
        if (t.size() > 255) t.resize(255);
        at = t.find(from, onePass ? at + to.size() : 0);
    }
    return t;
}

ShortStr<255> UnderscoresToSpaces(const ShortStr<255>& text) {
    ShortStr<255> r = text;
    for (std::size_t i = 0; i < r.Length(); ++i)
        if (r[i] == '_') r[i] = ' ';
    return r;
}

ShortStr<255> CharToText(char ch) {
    const bool control = static_cast<unsigned char>(ch) < 32;
    return std::string(1, control ? ' ' : ch);
}

char FirstChar(const ShortStr<255>& text) {
    return text.Empty() ? '\0' : text[0];
}

ShortStr<255> UpperAscii(const ShortStr<255>& s) {
    ShortStr<255> r = s;
    for (std::size_t i = 0; i < r.Length(); ++i)
        if (r[i] >= 'a' && r[i] <= 'z') r[i] = static_cast<char>(r[i] - 'a' + 'A');
    return r;
}
