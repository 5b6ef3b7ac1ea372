/*
 * Exercises TTokenBuffer, a buffer of fixed size holding one NUL-terminated text that its methods
 * consume or edit in place. Put fills the buffer and Text reads what is left, so the tests see
 * both the word returned and the remainder.
 */
#include "server/TokenBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

void Put(TTokenBuffer& b, const std::string& text) {
    // The size must stay below BufSize to leave room for the NUL. A failed ASSERT only leaves Put,
    // not the calling test.
    ASSERT_LT(text.size(), b.BufSize);
    std::memcpy(b.Buf.get(), text.c_str(), text.size() + 1);
}

std::string Text(const TTokenBuffer& b) {
    return std::string(b.Buf.get());
}

TEST(TokenBuffer, NextWordTakesWordsAtBlankCommaAndSemicolon) {
    TTokenBuffer b(64);
    EXPECT_EQ(Text(b), "");
    Put(b, "a , b");
    EXPECT_EQ(b.NextWord(), "a");
    // Only the one delimiter right after the word is removed with it; the others are skipped by
    // the next call.
    EXPECT_EQ(Text(b), ", b");
    EXPECT_EQ(b.NextWord(), "b");
    EXPECT_EQ(Text(b), "");
    EXPECT_EQ(b.NextWord(), "");

    Put(b, " ;, ,;");
    EXPECT_EQ(b.NextWord(), "");
    EXPECT_EQ(Text(b), "");

    Put(b, "x;y");
    // Assigning Delims replaces the default set, so ';' is now part of a word and y ends it.
    b.Delims = TCharSet("y");
    EXPECT_EQ(b.NextWord(), "x;");
    EXPECT_EQ(Text(b), "");
}

TEST(TokenBuffer, NextWordNeverWritesPastDest) {
    TTokenBuffer b(64);
    Put(b, "abcdef gh");
    char dest[5] = {'#', '#', '#', '#', '#'};
    // A size of 4 holds three characters and the NUL. The rest of the long word is discarded, not
    // kept for the next call, and dest[4] shows that nothing was written beyond.
    b.NextWord(dest, 4);
    EXPECT_STREQ(dest, "abc");
    EXPECT_EQ(dest[4], '#');
    EXPECT_EQ(Text(b), "gh");
    // With size 0 not even a NUL is written, but the word is still taken out of the buffer.
    b.NextWord(dest, 0);
    EXPECT_STREQ(dest, "abc");
    EXPECT_EQ(Text(b), "");
}

TEST(TokenBuffer, LongTexts) {
    TTokenBuffer b(1000);
    const std::string longWord(600, 'w');
    Put(b, longWord + " tail");
    EXPECT_EQ(b.GetText(), std::string(255, 'w'));
    EXPECT_EQ(b.NextWord(), longWord);
    EXPECT_EQ(b.NextWord(), "tail");

    // A text that fills the buffer without a NUL is taken as its first BufSize - 1.
    TTokenBuffer full(4);
    std::memset(full.Buf.get(), 'z', 4);
    EXPECT_EQ(full.GetText(), "zzz");
    EXPECT_EQ(full.NextWord(), "zzz");

    TTokenBuffer none(0);
    // A size of 0 is raised to 1 so that the NUL has a place.
    EXPECT_EQ(none.BufSize, 1);
    EXPECT_EQ(none.NextWord(), "");
}

TEST(TokenBuffer, DeleteBlankOutAndTrim) {
    TTokenBuffer b(32);
    struct Case {
        const char* Text;
        std::uint16_t Index, Count;
        const char* Rest;
    };
    // Index counts from 1. A Count past the end is cut there, while an Index of 0 or beyond the
    // text changes nothing.
    const Case cases[] = {
        {"abc", 2, 10, "a"},  {"abc", 1, 1, "bc"},  {"abc", 3, 1, "ab"}, {"abc", 4, 1, "abc"},
        {"abc", 0, 2, "abc"}, {"abc", 2, 0, "abc"}, {"", 1, 1, ""},
    };
    for (const Case& c : cases) {
        Put(b, c.Text);
        b.DeleteChars(c.Index, c.Count);
        EXPECT_EQ(Text(b), c.Rest) << c.Text << " " << c.Index << " " << c.Count;
    }

    Put(b, "a1b2");
    // The set names the characters to keep; a and b become blanks and the length stays 4.
    b.BlankOut(TCharSet::Range('0', '9'));
    EXPECT_EQ(Text(b), " 1 2");
    Put(b, "");
    b.BlankOut(TCharSet());
    EXPECT_EQ(Text(b), "");

    Put(b, "--x-y--");
    b.TrimDelims("-");
    EXPECT_EQ(Text(b), "x-y");
    Put(b, "----");
    b.TrimDelims("-");
    EXPECT_EQ(Text(b), "");
}

} // namespace
