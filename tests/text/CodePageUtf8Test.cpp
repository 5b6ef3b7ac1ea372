/*
 * Checks the conversion between code page 865 and Unicode in both directions. Single characters
 * are compared with the tables of a Python child process, then a string of all 256 bytes goes to
 * UTF-8 and back. The last test feeds text that can't be converted and checks the reported fault
 * as well as the output written before it.
 */
#include "text/CodePageUtf8.h"

#include "helpers/ChildProcess.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

namespace {

// The published mapping, as Python's codec has it: every byte's character, and every
// character of the Basic Multilingual Plane that the code page holds, with its byte.
TEST(CodePageUtf8, AgreesWithPythonsCodec) {
    // The two kinds of output line hold their numbers in opposite order: "byte" gives the byte and
    // then its character, "char" gives the character and then its byte.
    const std::string script = "import sys\n"
                               "for b in range(256):\n"
                               "    print('byte', b, ord(bytes([b]).decode('cp865')))\n"
                               "for c in range(0x10000):\n"
                               "    if 0xD800 <= c <= 0xDFFF: continue\n"
                               "    try: print('char', c, chr(c).encode('cp865')[0])\n"
                               "    except UnicodeEncodeError: pass\n";
    const testing_support::TChildResult r = testing_support::RunChild(PYTHON3_BIN, {"-c", script});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    std::istringstream in(r.Out);
    // Filled from the "char" lines only, so the reverse direction is checked against Python's
    // encoder and not against its decoder turned round.
    std::map<char32_t, unsigned> held;
    int bytes = 0;
    for (std::string what; in >> what;) {
        unsigned long a = 0, b = 0;
        in >> a >> b;
        if (what == "byte") {
            ++bytes;
            const auto byte = static_cast<unsigned char>(a);
            EXPECT_EQ(CodePageToUnicode(byte), static_cast<char32_t>(b)) << "byte " << a;
        } else {
            held[static_cast<char32_t>(a)] = static_cast<unsigned>(b);
        }
    }
    EXPECT_EQ(bytes, 256);
    // As many characters as bytes, so no two bytes share a character and the way back is
    // unambiguous.
    EXPECT_EQ(held.size(), 256u);
    for (char32_t c = 0; c < 0x10000; ++c) {
        // Surrogates are no characters, and the script leaves them out as well.
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        SCOPED_TRACE(UnicodeName(c));
        unsigned char byte = 0;
        const auto it = held.find(c);
        // A character the code page lacks must be refused, not replaced. The assertion ends the
        // test at the first disagreement, where a wrong table could otherwise print thousands.
        ASSERT_EQ(UnicodeToCodePage(c, byte), it != held.end());
        if (it != held.end()) {
            EXPECT_EQ(byte, it->second);
        }
    }
}

TEST(CodePageUtf8, EveryByteGoesToUtf8AndBack) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    const std::string utf8 = CodePageToUtf8(all);
    EXPECT_EQ(CodePageToUtf8("\x8F"
                             "se \x9B"
                             "l \xE1"),
              "\xC3\x85se \xC3\xB8l \xC3\x9F"); // Åse øl ß
    std::string back;
    ASSERT_TRUE(Utf8ToCodePage(utf8, back));
    EXPECT_EQ(back, all);
}

TEST(CodePageUtf8, CharactersTheCodePageLacksAndMalformedTextAreRefused) {
    // At and Length count bytes of the UTF-8 input, not characters: the emoji after Å starts at 2,
    // though only one byte has been written by then. For malformed text Length depends on the
    // shape: 0xC0 is reported alone, but E0 80 AF, which has the form of a three-byte sequence, is
    // reported whole.
    const struct {
        std::string Utf8;
        std::size_t At, Length;
        char32_t Char; // 0: malformed
        std::string Before;
    } cases[] = {
        {"ab\xE2\x82\xAC", 2, 3, 0x20AC, "ab"},              // the euro sign
        {"\xC3\x85\xF0\x9F\x98\x80", 2, 4, 0x1F600, "\x8F"}, // an emoji after Å
        {"\xC5\x81", 0, 2, 0x141, ""},                       // Ł
        {"a\x80", 1, 1, 0, "a"},                             // a stray continuation
        {"a\xC3", 1, 1, 0, "a"},                             // cut short at the end
        {"\xC3(", 0, 1, 0, ""},                              // cut short before ASCII
        {"\xC0\xAF", 0, 1, 0, ""},                           // an over-long "/"
        {"\xE0\x80\xAF", 0, 3, 0, ""},                       // another over-long "/"
        {"\xED\xA0\x80", 0, 3, 0, ""},                       // a surrogate
        {"\xF4\x90\x80\x80", 0, 4, 0, ""},                   // past U+10FFFF
        {"\xFF", 0, 1, 0, ""},                               // never a lead byte
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Utf8);
        std::string out;
        TUtf8Fault fault;
        EXPECT_FALSE(Utf8ToCodePage(c.Utf8, out, &fault));
        EXPECT_EQ(fault.At, c.At);
        EXPECT_EQ(fault.Length, c.Length);
        EXPECT_EQ(fault.Char, c.Char);
        EXPECT_EQ(fault.Malformed, c.Char == 0);
        // What came before the fault stays in the output even though the call returns false.
        EXPECT_EQ(out, c.Before);
    }
    // The number is padded to four hex digits, and longer ones are written in full.
    EXPECT_EQ(UnicodeName(0x20AC), "U+20AC");
    EXPECT_EQ(UnicodeName(0x41), "U+0041");
    EXPECT_EQ(UnicodeName(0x1F600), "U+1F600");
}

} // namespace
