// Quoted literals: the input as a text to encode and decode, and as a form to decode.

#include "FuzzSupport.h"
#include "text/QuotedLiteral.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ShortStr<255> text(std::string_view(reinterpret_cast<const char*>(data), size));

    // The form holds no control character, and it decodes to the text whenever it fits:
    // a form shorter than 255 characters was not cut.
    const ShortStr<255> form = EncodeLiteral(text);
    for (std::size_t i = 0; i < form.Length(); ++i)
        FUZZ_CHECK(form.Byte(i) >= 32);
    if (form.Length() < 255) FUZZ_CHECK(DecodeLiteral(form) == text);

    // Any text decodes; outside runs only '"' and '#' mean anything.
    const ShortStr<255> decoded = DecodeLiteral(text);
    if (text.View().find_first_of("\"#") == std::string_view::npos) FUZZ_CHECK(decoded.Empty());
    return 0;
}
