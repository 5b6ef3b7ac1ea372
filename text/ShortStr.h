#pragma once
// ShortStr<N>: a length-prefixed string of at most N single-byte characters, stored as
// exactly N+1 bytes (one length byte, N character bytes) so that it can stand inside a
// record image. Bytes past the length are kept as they are: a record that is read and
// written back keeps every byte. A length byte above N (a damaged or foreign record) is
// kept as it is too, but counts as N: no operation reads or writes past the N characters.

#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

template <std::size_t N> struct ShortStr {
    static_assert(N >= 1 && N <= 255, "a ShortStr holds 1 to 255 characters");
    static constexpr std::size_t Capacity = N;

    std::uint8_t Len = 0;
    char Chars[N] = {};

    constexpr ShortStr() = default;
    constexpr ShortStr(std::string_view s) { Assign(s); }
    constexpr ShortStr(const char* s) { Assign(std::string_view(s)); }
    ShortStr(const std::string& s) { Assign(std::string_view(s)); }
    template <std::size_t M>
    requires(M != N) constexpr ShortStr(const ShortStr<M>& other) { Assign(other.View()); }

    // Replaces the characters; a longer text is cut to N. Bytes past the new length stay.
    constexpr void Assign(std::string_view s) {
        const std::size_t n = std::min(s.size(), N);
        for (std::size_t i = 0; i < n; ++i)
            Chars[i] = s[i];
        Len = static_cast<std::uint8_t>(n);
    }

    // Appends as much of s as fits.
    constexpr void Append(std::string_view s) {
        const std::size_t at = Length();
        const std::size_t n = std::min(s.size(), N - at);
        for (std::size_t i = 0; i < n; ++i)
            Chars[at + i] = s[i];
        Len = static_cast<std::uint8_t>(at + n);
    }
    constexpr void Append(char c) { Append(std::string_view(&c, 1)); }

    // Sets the length directly (cut to N); the character bytes are not touched.
    constexpr void SetLength(std::size_t n) { Len = static_cast<std::uint8_t>(std::min(n, N)); }

    constexpr std::size_t Length() const { return Len <= N ? Len : N; }
    constexpr bool Empty() const { return Len == 0; }
    constexpr std::string_view View() const { return std::string_view(Chars, Length()); }
    std::string Str() const { return std::string(View()); }
    constexpr operator std::string_view() const { return View(); }

    constexpr char& operator[](std::size_t i) { return Chars[i]; }
    constexpr char operator[](std::size_t i) const { return Chars[i]; }
    // Unsigned byte at index i: the system's characters are bytes of a single-byte code page.
    constexpr std::uint8_t Byte(std::size_t i) const { return static_cast<std::uint8_t>(Chars[i]); }
};

// Byte-wise comparison: same length, same bytes; order by unsigned bytes.
template <std::size_t N, std::size_t M>
constexpr bool operator==(const ShortStr<N>& a, const ShortStr<M>& b) {
    return a.View() == b.View();
}
template <std::size_t N> constexpr bool operator==(const ShortStr<N>& a, std::string_view b) {
    return a.View() == b;
}
template <std::size_t N> constexpr bool operator==(const ShortStr<N>& a, const char* b) {
    return a.View() == std::string_view(b);
}
template <std::size_t N, std::size_t M>
constexpr std::strong_ordering operator<=>(const ShortStr<N>& a, const ShortStr<M>& b) {
    const std::string_view x = a.View(), y = b.View();
    const std::size_t n = std::min(x.size(), y.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto cx = static_cast<std::uint8_t>(x[i]), cy = static_cast<std::uint8_t>(y[i]);
        if (cx != cy) return cx <=> cy;
    }
    return x.size() <=> y.size();
}

// Joining texts cuts the result at 255 characters.
template <std::size_t N, std::size_t M>
constexpr ShortStr<255> operator+(const ShortStr<N>& a, const ShortStr<M>& b) {
    ShortStr<255> r(a.View());
    r.Append(b.View());
    return r;
}
template <std::size_t N>
constexpr ShortStr<255> operator+(const ShortStr<N>& a, std::string_view b) {
    ShortStr<255> r(a.View());
    r.Append(b);
    return r;
}
template <std::size_t N>
constexpr ShortStr<255> operator+(std::string_view a, const ShortStr<N>& b) {
    ShortStr<255> r(a);
    r.Append(b.View());
    return r;
}

using Str255 = ShortStr<255>;
