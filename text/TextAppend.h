#pragma once
// A line built in place: texts and whole numbers appended to one string, each number as
// its plain decimal text ("-" before a negative one). For code that writes a line for each
// of many records, where a string made for every piece and joined with + would cost more
// than the writing itself.

#include <charconv>
#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>

template <std::integral TInt> void AppendPiece(std::string& out, TInt value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, static_cast<std::size_t>(end - digits));
}

inline void AppendPiece(std::string& out, std::string_view text) {
    out.append(text);
}

inline void AppendPiece(std::string& out, const char* text) {
    out.append(text);
}

inline void AppendPiece(std::string& out, char c) {
    out.push_back(c);
}

// Each piece in turn: a text (string, view, C string, character) or a whole number.
template <class... TPieces> void Append(std::string& out, const TPieces&... pieces) {
    (AppendPiece(out, pieces), ...);
}
