/*
 * Converts integers, floating-point numbers and yes/no values to text and back. Decimal integers
 * go through IntToStr and StrToInt, with NumStr adding the width rules; fixed-point and
 * hexadecimal forms are built here. The one shared state is ThousandsSep, which NumStr reads on
 * each grouped call, so a change affects later results only.
 */
#include "text/ValueText.h"

#include "text/CodePage.h"
#include "text/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

char ThousandsSep = ',';

ShortStr<255> NumStr(std::int32_t value, std::uint8_t width) {
    if (width == 254) {
        ShortStr<255> r = IntToStr(value, 254);
        std::replace(r.Chars, r.Chars + r.Length(), ',', ThousandsSep);
        return r;
    }
    const ShortStr<255> plain = IntToStr(value, 0);
    // 255 has to leave here: further down it would count as a width to fill with zeros.
    if (width == 0 || width == 255 || plain.Length() == width) return plain;
    if (plain.Length() > width) return std::string_view("Error!").substr(0, width);
    return std::string(width - plain.Length(), '0') + plain.Str();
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
    // Width only ever pads; digits that already fill it are returned without spaces.
    if (digits.size() >= width) return digits;
    return std::string(width - digits.size(), ' ') + std::string(digits);
}

std::int32_t TextToInt(const ShortStr<255>& text) {
    return StrToInt(text);
}

bool YesNoToBool(const ShortStr<255>& text) {
    return !text.Empty() && UpCaseChar(text[0]) == 'Y';
}

ShortStr<255> BoolToYN(bool b) {
    return b ? "Y" : "N";
}

ShortStr<255> LongToHex(std::int32_t value) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    auto bits = static_cast<std::uint32_t>(value);
    std::string r;
    // Digits come out lowest first, hence the insertion at the front. The shift is unsigned, so -1
    // ends after eight digits; 0 never enters the loop.
    for (; bits != 0; bits >>= 4)
        r.insert(r.begin(), Digits[bits & 0xF]);
    return r;
}

std::int32_t HexToLong(const ShortStr<255>& text) {
    // Eight digits of four bits fill the 32-bit value exactly, so the shift below never pushes a
    // digit out.
    const std::string_view t = text.View().substr(0, 8);
    std::uint32_t value = 0;
    for (const char c : t) {
        const char u = UpCaseChar(c);
        std::uint32_t digit;
        if (u >= '0' && u <= '9')
            digit = static_cast<std::uint32_t>(u - '0');
        else if (u >= 'A' && u <= 'F')
            digit = static_cast<std::uint32_t>(u - 'A' + 10);
        else
            return 0;
        // "1A" gives 1, then 1 * 16 + 10 = 26.
        value = value << 4 | digit;
    }
    return static_cast<std::int32_t>(value);
}
