/*
 * Checks attributes turned into ANSI colour sequences and ANSI sequences turned into plain
 * characters. AttrToAnsi reads the global ConsoleAttr, so its test sets that before each call and
 * restores it at the end. AnsiToPlain rewrites its string in place, which may shrink or grow it up
 * to 255 characters.
 */
#include "server/AnsiText.h"

#include <gtest/gtest.h>

#include <string>

TEST(AnsiTextTest, AttributeGivesColourSequence) {
    // For 0x4E the high digit 4 is a red background (41), and the low digit 0xE is bright (1) plus
    // yellow (33).
    const struct {
        std::uint8_t Attr;
        const char* Ansi;
    } cases[] = {
        {0x07, "\x1b[0;40m"},    {0x1F, "\x1b[0;1;44m"},  {0x4E, "\x1b[1;33;41m"},
        {0x87, "\x1b[0m"},       {0x00, "\x1b[0;30;40m"}, {0x72, "\x1b[0;32;47m"},
        {0x68, "\x1b[1;30;43m"}, {0xFF, "\x1b[0;1m"},
    };
    const std::uint8_t saved = ConsoleAttr;
    EXPECT_EQ(saved, 0x07);
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.Attr));
        ConsoleAttr = c.Attr;
        EXPECT_EQ(AttrToAnsi(), c.Ansi);
    }
    ConsoleAttr = saved;
}

TEST(AnsiTextTest, CursorSequencesBecomePlainText) {
    const struct {
        std::string In, Out;
    } cases[] = {
        {"\x1b[5Cx", "     x"},
        {"\x1b[Cx", "x"},
        {"\x1b[2JHello", "Hello"},
        {"\x1b[1;31mred", "red"},
        {"\x1b[2KHello", "ello"}, // K ends nothing: the scan runs on to the H
        {"\x1b[12", "\x1b[12"},
        {"a\x1b[3Db", std::string("a\b\b\bb")},
        {"a\bb", "a\b \bb"},
        {"\x1b[200C", std::string(100, ' ')},
        {"\x1b[300C", std::string(44, ' ')}, // 300 mod 256, below the cap
        {"\x1b[256C!", "!"},
        {"\x1b[x5C!", "!"},                   // unreadable number: 0 spaces
        {"\x1b[300D", std::string(44, '\b')}, // 300 mod 256
        {"\x1b\x1b[A", "\x1b"},
        {"x\x1b[s\x1b[u\x1b[ry", "xy"}, // u ends nothing: the scan runs on to the r
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.In);
        ShortStr<255> t(c.In);
        AnsiToPlain(t);
        EXPECT_EQ(t.Str(), c.Out);
    }
}

TEST(AnsiTextTest, ResultIsCutAt255) {
    ShortStr<255> t(std::string("\x1b[90C\x1b[90C\x1b[90Cend"));
    AnsiToPlain(t);
    EXPECT_EQ(t.Str(), std::string(255, ' '));
    // A backspace becomes backspace, blank, backspace: 200 of them would need 600 characters, and
    // the 255 kept are 85 whole triples.
    ShortStr<255> b(std::string(200, '\b'));
    AnsiToPlain(b);
    EXPECT_EQ(b.Length(), 255u);
    EXPECT_EQ(b.View().substr(0, 6), "\b \b\b \b");
}
