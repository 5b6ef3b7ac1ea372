// ANSI text: AttrToAnsi for an attribute taken from the input, AnsiToPlain of one cursor
// sequence built from it, and AnsiToPlain of the rest of the input.

#include "FuzzSupport.h"
#include "server/AnsiText.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <string>

namespace {

constexpr char Esc = 27;

// The plain text the header promises for a text without ESC: each backspace becomes
// backspace, space, backspace; the rest stays; cut at 255.
std::string WithoutEscapes(std::string_view text) {
    std::string out;
    for (const char c : text)
        out += c == '\b' ? std::string_view("\b \b") : std::string_view(&c, 1);
    return out.substr(0, 255);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    ConsoleAttr = in.ConsumeIntegral<std::uint8_t>();
    const ShortStr<255> attr = AttrToAnsi();
    FUZZ_CHECK(attr.View().starts_with("\x1b[") && attr.View().ends_with("m"));
    FUZZ_CHECK(attr.View().find_first_not_of("\x1b[0123456789;m") == std::string_view::npos);

    // One cursor sequence: ESC [ count letter. C gives that many blanks (at most 100),
    // D that many backspaces modulo 256.
    const auto count = in.ConsumeIntegral<std::uint16_t>();
    const bool right = in.ConsumeBool();
    ShortStr<255> move("\x1b[" + std::to_string(count) + (right ? "C" : "D"));
    AnsiToPlain(move);
    if (right && count < 256)
        FUZZ_CHECK(move.View() == std::string(std::min<std::size_t>(count, 100), ' '));
    else if (right)
        FUZZ_CHECK(move.Length() <= 100 &&
                   move.View().find_first_not_of(' ') == std::string_view::npos);
    else
        FUZZ_CHECK(move.View() == std::string(count % 256, '\b'));

    ShortStr<255> text(in.ConsumeRemainingBytesAsString());
    const ShortStr<255> original = text;
    AnsiToPlain(text);
    if (original.View().find(Esc) == std::string_view::npos)
        FUZZ_CHECK(text.View() == WithoutEscapes(original.View()));
    return 0;
}
