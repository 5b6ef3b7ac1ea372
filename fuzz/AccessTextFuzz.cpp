// Access texts: ParseAccess of the input, and AccessToText of its first byte.

#include "FuzzSupport.h"
#include "app/AccessText.h"

#include <string_view>

namespace {
constexpr std::string_view Letters = "rwxvn";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    // A right is set exactly when its own letter stands in its own position; nothing
    // above bit 4, and nothing after the fifth character counts.
    const TShareAccess access = ParseAccess(text);
    for (std::size_t i = 0; i < 8; ++i) {
        const bool set = (access >> i) & 1;
        FUZZ_CHECK(set == (i < Letters.size() && i < text.size() && text[i] == Letters[i]));
    }
    FUZZ_CHECK(ParseAccess(text.substr(0, 5)) == access);

    // Always five characters, a letter or "-" each; bits 5 to 7 are ignored.
    if (size > 0) {
        const TShareAccess bits = data[0];
        const ShortStr<5> shown = AccessToText(bits);
        FUZZ_CHECK(shown.Length() == 5);
        for (std::size_t i = 0; i < 5; ++i)
            FUZZ_CHECK(shown[i] == (((bits >> i) & 1) ? Letters[i] : '-'));
        FUZZ_CHECK(ParseAccess(shown.View()) == (bits & 0x1F));
    }
    return 0;
}
