/*
 * Checks case mapping and the change to plain ASCII for text in an 8-bit code page. The
 * single-character functions are run over all 256 codes; the string functions then get examples
 * that include full 255-character texts. ToAscii works in place on a ShortStr, so its tests also
 * cover results that outgrow the string.
 */
#include "text/CodePage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Takes ints so that codes above 127 can be listed as plain hex without a narrowing error in the
// braces.
std::string Bytes(std::initializer_list<int> codes) {
    std::string s;
    for (int c : codes)
        s.push_back(static_cast<char>(c));
    return s;
}

TEST(CodePage, CaseMapsOnlyAsciiLettersAndThreeNordicPairs) {
    for (int code = 0; code < 256; ++code) {
        const char ch = static_cast<char>(code);
        // A code maps to itself unless one of the lines below says otherwise, so a stray mapping
        // of a digit, sign or other letter fails too.
        int up = code, lo = code;
        if (code >= 'a' && code <= 'z') up = code - 32;
        if (code >= 'A' && code <= 'Z') lo = code + 32;
        if (code == 0x86) up = 0x8F;
        if (code == 0x91) up = 0x92;
        if (code == 0x9B) up = 0x9D;
        if (code == 0x8F) lo = 0x86;
        if (code == 0x92) lo = 0x91;
        if (code == 0x9D) lo = 0x9B;
        // A plain char may be signed; without the cast, 0x8F could come back as -113 and never
        // equal the expected code.
        EXPECT_EQ(static_cast<unsigned char>(UpCaseChar(ch)), up) << "code " << code;
        EXPECT_EQ(static_cast<unsigned char>(LoCaseChar(ch)), lo) << "code " << code;
    }
}

TEST(CodePage, UpperAndLowerStr) {
    const std::string lowerNordic = Bytes({0x91, 0x9B, 0x86});
    const std::string upperNordic = Bytes({0x92, 0x9D, 0x8F});
    // None of these letters has a partner in the case mapping, so both directions must leave them
    // alone.
    const std::string umlauts = Bytes({0x84, 0x94, 0x81, 0x8E, 0x99, 0x82, 0x90});
    EXPECT_EQ(UpperStr(lowerNordic), upperNordic);
    EXPECT_EQ(LowerStr(upperNordic), lowerNordic);
    EXPECT_EQ(UpperStr(umlauts), umlauts);
    EXPECT_EQ(LowerStr(umlauts), umlauts);
    EXPECT_EQ(UpperStr("C:\\Ftp\\data 1"), "C:\\FTP\\DATA 1");
    EXPECT_EQ(LowerStr("AbC-Z@["), "abc-z@[");
    EXPECT_EQ(UpperStr(""), "");
    const std::string full(255, 'q');
    EXPECT_EQ(UpperStr(full), std::string(255, 'Q'));
}

TEST(CodePage, ProperCase) {
    // A capital follows the start, a space, a hyphen or an underscore, and the other letters are
    // lowered. An apostrophe or a full stop starts no new word, hence "O'neil" and "All.caps".
    const struct {
        std::string In, Out;
    } cases[] = {
        {"ole-jOHN_smith o'neil", "Ole-John_Smith O'neil"},
        {"", ""},
        {"x", "X"},
        {"  a--b__c", "  A--B__C"},
        {"ALL.CAPS", "All.caps"},
        {Bytes({0x91, 0x92, ' ', 0x86}), Bytes({0x92, 0x91, ' ', 0x8F})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProperCase(c.In), c.Out) << c.In;
}

TEST(CodePage, ToAsciiTransliterates) {
    const struct {
        std::string In, Out;
    } cases[] = {
        {Bytes({0x86, 'b', 0x9B, 0xE1}), "aaboeB"},
        {"plain ASCII ~\x7f\x01", "plain ASCII ~\x7f\x01"},
        {"", ""},
        {Bytes({0x80, 0x8F, 0x92, 0x9D, 0xAE, 0xB3, 0xC5, 0xDB, 0xDF, 0xE2, 0xE3, 0xFF}),
         "CAAAEOE\"|+X~C  "},
    };
    for (const auto& c : cases) {
        ShortStr<255> s(c.In);
        ToAscii(s);
        EXPECT_EQ(s, c.Out);
    }
}

TEST(CodePage, ToAsciiMapsEveryHighCodeToPrintableAscii) {
    int twoLetter = 0;
    for (int code = 128; code < 256; ++code) {
        ShortStr<255> s(Bytes({code}));
        ToAscii(s);
        ASSERT_GE(s.Length(), 1u);
        ASSERT_LE(s.Length(), 2u);
        if (s.Length() == 2) ++twoLetter;
        for (std::size_t i = 0; i < s.Length(); ++i) {
            EXPECT_GE(s.Byte(i), 32) << "code " << code;
            EXPECT_LT(s.Byte(i), 127) << "code " << code;
        }
    }
    // The six are the Nordic letters of the case mapping: 0x86, 0x8F, 0x91, 0x92, 0x9B and 0x9D.
    EXPECT_EQ(twoLetter, 6);
}

TEST(CodePage, ToAsciiLosesWhatGrowsPast255) {
    // The first letter grows to "ae", which makes 256 characters, so the last z drops off.
    ShortStr<255> s(Bytes({0x91}) + std::string(254, 'z'));
    ToAscii(s);
    EXPECT_EQ(s, "ae" + std::string(253, 'z'));

    ShortStr<255> all(std::string(255, static_cast<char>(0x92)));
    ToAscii(all);
    ASSERT_EQ(all.Length(), 255u);
    EXPECT_EQ(all.View().substr(0, 4), "AEAE");
    // 255 letters would grow to 510 characters; the cut at 255 falls inside a pair and leaves its
    // A at the end.
    EXPECT_EQ(all[254], 'A');
}

} // namespace
