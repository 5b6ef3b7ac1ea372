#include "text/NumberText.h"

#include <charconv>
#include <string>

TDecimal Decimal(std::int32_t value) {
    TDecimal d;
    d.Size = static_cast<std::uint8_t>(std::to_chars(d.Text, d.Text + sizeof d.Text, value).ptr -
                                       d.Text);
    return d;
}

ShortStr<255> IntToStr(std::int32_t value, std::uint8_t width) {
    const TDecimal d = Decimal(value);
    const std::string_view plain = d.View();
    if (width == 0 || width == 255) return plain;
    const bool negative = value < 0;
    const std::string_view digits = plain.substr(negative ? 1 : 0);
    ShortStr<255> out;
    if (negative) out.Append('-');
    if (width == 254) {
        for (std::size_t i = 0; i < digits.size(); ++i) {
            if (i > 0 && (digits.size() - i) % 3 == 0) out.Append(',');
            out.Append(digits[i]);
        }
        return out;
    }
    if (plain.size() > width) return std::string_view("Err").substr(0, width);
    for (std::size_t k = plain.size(); k < width; ++k)
        out.Append('0');
    out.Append(digits);
    return out;
}

bool TryStrToInt(const ShortStr<255>& s, std::int32_t& result) {
    const std::string_view t = s.View();
    std::size_t i = 0;
    while (i < t.size() && t[i] == ' ')
        ++i;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    const bool hex = i < t.size() && t[i] == '$';
    if (hex) ++i;
    if (i == t.size()) return false;

    std::uint64_t value = 0;
    int significant = 0;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            return false;
        if (hex) {
            if (value != 0 || digit != 0) ++significant;
            if (significant > 8) return false;
            value = value * 16 + static_cast<unsigned>(digit);
        } else {
            value = value * 10 + static_cast<unsigned>(digit);
            if (value > 2147483647u) return false;
        }
    }
    const auto pattern = static_cast<std::uint32_t>(value);
    result = static_cast<std::int32_t>(negative ? 0u - pattern : pattern);
    return true;
}

std::int32_t StrToInt(const ShortStr<255>& s) {
    std::int32_t value = 0;
    return TryStrToInt(s, value) ? value : 0;
}
