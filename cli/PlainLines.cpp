#include "cli/PlainLines.h"

#include "cli/ConsoleOutput.h"

#include <algorithm>
#include <cstdint>

void WritePlainLine(std::string_view line) {
    WriteChars(line);
    WriteChars("\n");
}

void AppendShown(std::string& out, std::string_view text) {
    static constexpr char Hex[] = "0123456789abcdef";
    // The shown characters go out in runs: a line of a long report is mostly names and paths
    // without a control character.
    std::size_t from = 0;
    for (std::size_t k = 0; k < text.size(); ++k) {
        const auto b = static_cast<std::uint8_t>(text[k]);
        if (b >= 32 && b != 127) continue;
        const char escape[] = {'\\', 'x', Hex[b >> 4], Hex[b & 15]};
        out.append(text.data() + from, k - from).append(escape, sizeof escape);
        from = k + 1;
    }
    out.append(text.data() + from, text.size() - from);
}

std::string Shown(std::string_view text) {
    std::string out;
    AppendShown(out, text);
    return out;
}

void AppendInQuotes(std::string& out, std::string_view text) {
    out += '"';
    AppendShown(out, text);
    out += '"';
}

std::string InQuotes(std::string_view text) {
    std::string out;
    AppendInQuotes(out, text);
    return out;
}
