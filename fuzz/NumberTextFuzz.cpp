// Number texts: IntToStr of a value in a width from the input (and in the plain forms), and
// StrToInt of the rest of the input against the syntax its header gives.

#include "FuzzSupport.h"
#include "text/NumberText.h"

#include <charconv>
#include <cstdint>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>

namespace {

// True with the value in V when all of T reads in the given base.
template <class T> bool ReadAll(std::string_view t, T& v, int base) {
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v, base);
    return ec == std::errc() && end == t.data() + t.size();
}

// What StrToInt's header promises for T.
std::int32_t ExpectedValue(std::string_view t) {
    std::size_t i = 0;
    while (i < t.size() && t[i] == ' ')
        ++i;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    const bool hex = i < t.size() && t[i] == '$';
    if (hex) ++i;
    std::string_view digits = t.substr(i);
    if (digits.empty()) return 0;
    std::uint32_t pattern = 0;
    if (hex) {
        digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size()));
        if (digits.size() > 8 || (!digits.empty() && !ReadAll(digits, pattern, 16))) return 0;
    } else {
        std::uint64_t value = 0;
        if (!ReadAll(digits, value, 10) || value > 2147483647u) return 0;
        pattern = static_cast<std::uint32_t>(value);
    }
    return static_cast<std::int32_t>(negative ? 0u - pattern : pattern);
}

void CheckIntToStr(std::int32_t v, std::uint8_t width) {
    const std::string plain = std::to_string(v);
    FUZZ_CHECK(IntToStr(v, 0) == plain);
    FUZZ_CHECK(IntToStr(v, 255) == plain);
    // Every value reads back but the lowest, whose magnitude is past 2147483647.
    const std::int32_t readBack = v == INT32_MIN ? 0 : v;
    FUZZ_CHECK(StrToInt(IntToStr(v, 0)) == readBack);

    // Width 254: the plain text with "," between groups of three digits from the right.
    const std::string magnitude = v < 0 ? plain.substr(1) : plain;
    std::string grouped;
    for (std::size_t i = 0; i < magnitude.size(); ++i) {
        if (i > 0 && (magnitude.size() - i) % 3 == 0) grouped += ',';
        grouped += magnitude[i];
    }
    FUZZ_CHECK(IntToStr(v, 254) == (v < 0 ? "-" : "") + grouped);

    // Widths 1..253: exactly that many characters, zeros after any "-", or "Err" cut.
    if (width == 0 || width >= 254) return;
    const ShortStr<255> text = IntToStr(v, width);
    const std::string want =
        plain.size() > width
            ? std::string("Err").substr(0, width)
            : (v < 0 ? "-" : "") + std::string(width - plain.size(), '0') + magnitude;
    FUZZ_CHECK(text == want);
    FUZZ_CHECK(plain.size() > width || StrToInt(text) == readBack);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const auto v = in.ConsumeIntegral<std::int32_t>();
    CheckIntToStr(v, in.ConsumeIntegral<std::uint8_t>());

    const ShortStr<255> text(in.ConsumeRemainingBytesAsString());
    const std::int32_t value = StrToInt(text);
    FUZZ_CHECK(value == ExpectedValue(text.View()));
    // Leading blanks never change the value.
    if (text.Length() < 255) FUZZ_CHECK(StrToInt(" " + text) == value);
    return 0;
}
