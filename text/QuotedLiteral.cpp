/*
 * Writes and reads the quoted form in one pass each, with inRun telling whether the current place
 * is inside quotes. Both directions must agree on that state, since "#" is a code outside a run
 * and an ordinary character inside one.
 */
#include "text/QuotedLiteral.h"

#include "text/NumberText.h"

#include <cstdint>
#include <string>

ShortStr<255> EncodeLiteral(const ShortStr<255>& text) {
    std::string r;
    bool inRun = false;
    for (std::size_t i = 0; i < text.Length(); ++i) {
        const char ch = text[i];
        const std::uint8_t code = text.Byte(i);
        if (code < 32) {
            if (inRun) r += '"';
            inRun = false;
            r += '#';
            r += NumStr(code, 0).View();
        } else if (ch == '"') {
            // In a run the first quote closes it and the other two stand for the character, so a"b
            // becomes "a""""b".
            r += inRun ? "\"\"\"" : "\"\"";
            inRun = false;
        } else {
            if (!inRun) r += '"';
            inRun = true;
            r += ch;
        }
    }
    if (inRun) r += '"';
    return r;
}

ShortStr<255> DecodeLiteral(const ShortStr<255>& text) {
    const std::string_view t = text.View();
    ShortStr<255> r;
    bool inRun = false;
    std::size_t i = 0;
    while (i < t.size()) {
        const char ch = t[i++];
        if (inRun) {
            if (ch == '"')
                inRun = false;
            else
                r.Append(ch);
        } else if (ch == '"') {
            // Two quotes outside a run are read as the character, never as an empty run.
            if (i < t.size() && t[i] == '"') {
                r.Append('"');
                ++i;
            } else {
                inRun = true;
            }
        } else if (ch == '#') {
            const std::size_t from = i;
            while (i < t.size() && t[i] >= '0' && t[i] <= '9')
                ++i;
            const auto n = static_cast<std::uint32_t>(TextToInt(t.substr(from, i - from)));
            r.Append(static_cast<char>(n & 0xFF));
        }
    }
    return r;
}
