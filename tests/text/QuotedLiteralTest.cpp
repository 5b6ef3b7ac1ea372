#include "text/QuotedLiteral.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using namespace std::string_literals;

TEST(QuotedLiteral, Encode) {
    const std::pair<std::string, std::string> cases[] = {
        {"a\r\nb", R"("a"#13#10"b")"}, {"\"", R"("")"},         {"", ""},
        {"ab\"c", R"("ab""""c")"},     {"\"x\"", R"("""x""")"}, {"\0\x1f "s, "#0#31\" \""},
        {"\xff\x80", "\"\xff\x80\""},
    };
    for (const auto& [text, literal] : cases) {
        EXPECT_EQ(EncodeLiteral(text), literal) << literal;
        EXPECT_EQ(DecodeLiteral(literal), text) << literal;
    }
}

TEST(QuotedLiteral, EncodeCutsAt255) {
    const ShortStr<255> enc = EncodeLiteral(std::string(200, '\x1f'));
    EXPECT_EQ(enc.Length(), 255u);
    EXPECT_EQ(enc.View().substr(0, 6), "#31#31");
}

TEST(QuotedLiteral, Decode) {
    const std::pair<std::string, std::string> cases[] = {
        {"#65 #66", "AB"},       // outside runs, other characters are ignored
        {"#", "\0"s},            // no digits: code 0
        {"#321", "A"},           // modulo 256
        {"#0000000065", "A"},    // leading zeros
        {"#99999999999", "\0"s}, // too large for 32 bits: code 0
        {"\"\"", "\""},          // a doubled quote is one quote, not nothing
        {"\"abc", "abc"},        // a run that is never closed
        {"\"a\"\"b\"", "ab"},    // closing then opening: no quote between
        {"x#10;y", "\n"},
        {"\"#13\"", "#13"}, // codes inside runs are plain characters
    };
    for (const auto& [literal, text] : cases)
        EXPECT_EQ(DecodeLiteral(literal), text) << literal;
}

TEST(QuotedLiteral, RoundTripOfRandomTextsThatFit) {
    std::mt19937 rng(865);
    std::uniform_int_distribution<int> byte(0, 255), len(0, 120);
    int checked = 0;
    for (int round = 0; round < 2000; ++round) {
        std::string t(static_cast<std::size_t>(len(rng)), '\0');
        // Mostly plain characters, with control characters and quotes mixed in.
        for (char& c : t)
            c = static_cast<char>(byte(rng) < 200 ? byte(rng) : '"');
        const ShortStr<255> enc = EncodeLiteral(t);
        if (enc.Length() == 255) continue; // may have been cut
        ++checked;
        for (const char c : enc.View())
            ASSERT_GE(static_cast<unsigned char>(c), 32u) << round;
        ASSERT_EQ(DecodeLiteral(enc), t) << "round " << round;
    }
    EXPECT_GT(checked, 1000);
}

} // namespace
