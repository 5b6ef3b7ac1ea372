/*
 * Converts integers, doubles and 32-bit hexadecimal patterns to text, and reads decimal and
 * hexadecimal text back. IntToStr and NumStr each hand FormatDecimal a TNumberForm with their own
 * differences, so the width rules stand in one place. NumStr reads ThousandsSep at each call, so a
 * change to it shows from the next text on. Reading goes through TryStrToInt, and StrToInt only
 * turns its failure into 0.
 */
#include "text/NumberText.h"

#include <charconv>
#include <cmath>
#include <string>

char ThousandsSep = ',';

namespace {

// Where the two decimal forms differ.
struct TNumberForm {
    std::string_view ErrorText;
    char Separator;
    bool ZerosAfterSign;
};

ShortStr<255> FormatDecimal(std::int32_t value, std::uint8_t width, const TNumberForm& form) {
    const TDecimal d = Decimal(value);
    const std::string_view plain = d.View();
    if (width == 0 || width == 255) return plain;
    const std::string_view sign = plain.substr(0, value < 0 ? 1u : 0u);
    const std::string_view digits = plain.substr(sign.size());
    // The sign is kept out of the grouping, so no separator can follow it: for -524288 the loop
    // sees six digits and puts one separator at i = 3, where three digits remain.
    if (width == 254) {
        ShortStr<255> out(sign);
        for (std::size_t i = 0; i < digits.size(); ++i) {
            if (i > 0 && (digits.size() - i) % 3 == 0) out.Append(form.Separator);
            out.Append(digits[i]);
        }
        return out;
    }
    // The sign counts towards the width, so -100 does not fit in width 3. It also keeps the
    // unsigned subtraction below from wrapping.
    if (plain.size() > width) return form.ErrorText.substr(0, width);
    const std::string zeros(width - plain.size(), '0');
    return form.ZerosAfterSign ? std::string(sign) + zeros + std::string(digits)
                               : zeros + std::string(plain);
}

// The value of a hexadecimal digit of either case; -1 for any other character.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

} // namespace

TDecimal Decimal(std::int32_t value) {
    TDecimal d;
    // The longest value, -2147483648, fills all 11 characters of Text. There is no terminating
    // zero, so Size alone marks the end.
    d.Size = static_cast<std::uint8_t>(std::to_chars(d.Text, d.Text + sizeof d.Text, value).ptr -
                                       d.Text);
    return d;
}

ShortStr<255> IntToStr(std::int32_t value, std::uint8_t width) {
    return FormatDecimal(value, width, {"Err", ',', true});
}

ShortStr<255> NumStr(std::int32_t value, std::uint8_t width) {
    return FormatDecimal(value, width, {"Error!", ThousandsSep, false});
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
        const int digit = hex ? HexDigit(c) : c >= '0' && c <= '9' ? c - '0' : -1;
        if (digit < 0) return false;
        if (hex) {
            // Zeros before the first non-zero digit are not counted, so "$0000000001" is valid
            // although it has ten digits. The limit of eight keeps value within 32 bits.
            if (value != 0 || digit != 0) ++significant;
            if (significant > 8) return false;
            value = value * 16 + static_cast<unsigned>(digit);
        } else {
            value = value * 10 + static_cast<unsigned>(digit);
            // Checked after each digit, so value cannot overflow its 64 bits however long the text
            // is. The limit applies before the sign, which makes "-2147483648" invalid.
            if (value > 2147483647u) return false;
        }
    }
    const auto pattern = static_cast<std::uint32_t>(value);
    // Negation is done on the unsigned pattern, where it wraps without overflow: "$FFFFFFFF" gives
    // -1 and "-$FFFFFFFF" gives 1.
    result = static_cast<std::int32_t>(negative ? 0u - pattern : pattern);
    return true;
}

std::int32_t StrToInt(const ShortStr<255>& s) {
    std::int32_t value = 0;
    return TryStrToInt(s, value) ? value : 0;
}

ShortStr<255> FloatToText(double value, std::uint8_t width, std::uint8_t decimals) {
    // Room for the 309 integer digits of the largest double, a sign, a point and 255
    // decimals.
    char buf[600];
    std::string_view digits;
    if (std::isnan(value)) {
        digits = "nan";
    } else if (std::isinf(value)) {
        digits = value < 0 ? "-inf" : "inf";
    } else {
        const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed,
                                       static_cast<int>(decimals));
        if (res.ec != std::errc()) return "";
        digits = std::string_view(buf, static_cast<std::size_t>(res.ptr - buf));
    }
    // A number longer than width is kept, not cut to it.
    if (digits.size() >= width) return digits;
    return std::string(width - digits.size(), ' ') + std::string(digits);
}

ShortStr<255> LongToHex(std::int32_t value) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    auto bits = static_cast<std::uint32_t>(value);
    std::string r;
    // The shift is on the unsigned pattern, so zeros come in from the left and the loop ends for
    // negative values too.
    for (; bits != 0; bits >>= 4)
        r.insert(r.begin(), Digits[bits & 0xF]);
    return r;
}

std::int32_t HexToLong(const ShortStr<255>& text) {
    std::uint32_t value = 0;
    for (const char c : text.View().substr(0, 8)) {
        const int digit = HexDigit(c);
        if (digit < 0) return 0;
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    return static_cast<std::int32_t>(value);
}
