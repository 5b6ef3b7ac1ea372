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
