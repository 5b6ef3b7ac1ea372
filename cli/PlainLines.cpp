#include "cli/PlainLines.h"

#include "cli/ConsoleOutput.h"

#include <algorithm>
#include <cstdint>

void WritePlainLine(std::string_view line) {
    // WriteText takes at most 255 characters at a time.
    for (std::size_t at = 0; at < line.size(); at += 255)
        WriteText(ShortStr<255>(line.substr(at, 255)));
    WriteText("\n");
}

std::string Shown(std::string_view text) {
    static constexpr char Hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto b = static_cast<std::uint8_t>(c);
        if (b >= 32 && b != 127) {
            out += c;
            continue;
        }
        out += "\\x";
        out += Hex[b >> 4];
        out += Hex[b & 15];
    }
    return out;
}

std::string InQuotes(std::string_view text) {
    return "\"" + Shown(text) + "\"";
}
