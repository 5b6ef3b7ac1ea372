/*
 * Renders the shared colour attribute as an ANSI sequence by two table lookups, and flattens
 * cursor sequences in a text in one left-to-right scan. The attribute is read afresh on each call;
 * the flattening does not depend on it.
 */
#include "server/AnsiText.h"

#include "text/NumberText.h"
#include "text/Padding.h"

#include <string>
#include <string_view>

std::uint8_t ConsoleAttr = 0x07;

namespace {

constexpr char Esc = 27;
constexpr char Backspace = 8;

// The attribute counts blue as 1 and red as 4, ANSI the other way round, so index 1 holds 34 and
// index 4 holds 31.
constexpr std::string_view Foreground[16] = {
    "0;30", "0;34", "0;32", "0;36", "0;31", "0;35", "0;33", "0",
    "1;30", "1;34", "1;32", "1;36", "1;31", "1;35", "1;33", "0;1",
};
constexpr std::string_view Background[8] = {";40", ";44", ";42", ";46", ";41", ";45", ";43", ";47"};

constexpr std::string_view Terminators = "CDABfHJkmnRrs";

} // namespace

ShortStr<255> AttrToAnsi() {
    ShortStr<255> s("\x1b[");
    s.Append(Foreground[ConsoleAttr % 16]);
    if (ConsoleAttr / 16 < 8) s.Append(Background[ConsoleAttr / 16]);
    s.Append('m');
    return s;
}

void AnsiToPlain(ShortStr<255>& text) {
    const std::string_view in = text.View();
    // The result grows apart from the text because the input view points into the text's own
    // characters; it may pass 255 until the final assignment cuts it.
    std::string out;
    std::size_t i = 0;
    while (i < in.size()) {
        const char c = in[i];
        if (c == Esc && i + 1 < in.size() && in[i + 1] == '[') {
            const std::size_t end = in.find_first_of(Terminators, i + 2);
            if (end != std::string_view::npos) {
                const char letter = in[end];
                const std::int32_t n = TextToInt(ShortStr<255>(in.substr(i + 2, end - i - 2)));
                const auto count = static_cast<std::uint8_t>(n); // n mod 256
                // These backspaces go out bare, without the erasing blank that a literal backspace
                // gets below.
                if (letter == 'C')
                    out += PadRight(ShortStr<255>(), count, ' ').View();
                else if (letter == 'D')
                    out.append(count, Backspace);
                i = end + 1;
                continue;
            }
        }
        if (c == Backspace)
            out += "\b \b";
        else
            out += c;
        ++i;
    }
    text = ShortStr<255>(out);
}
