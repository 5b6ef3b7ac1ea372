/*
 * Checks two ways of splitting delimited text. FieldCount and FieldAt look at the text by field
 * number and leave it alone, while NextToken and CutToken take the first piece off a ShortStr and
 * shorten it, so repeated calls walk through the text.
 */
#include "text/Fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Fields, FieldCount) {
    // Every delimiter separates two fields, so ";;" holds three empty ones, yet an empty text
    // holds none. Without delimiters the whole text is one field.
    const struct {
        std::string Text, Delims;
        int Want;
    } cases[] = {
        {"", " ;", 0},
        {"a;b x", " ;", 3},
        {";;", " ;", 3},
        {"abc", " ;", 1},
        {"a,b,,c", ",", 4},
        {"a b", "", 1},
        {std::string(254, ';'), ";", 255},
        {std::string(255, ';'), ";", 0}, // 256 fields wrap in 8 bits
    };
    for (const auto& c : cases)
        EXPECT_EQ(FieldCount(c.Text, c.Delims), c.Want) << c.Text;
}

TEST(Fields, FieldAt) {
    // Fields count from 1. Number 0, a number past the end and an empty field all give an empty
    // string, so the result alone doesn't tell them apart.
    const struct {
        std::string Text;
        int N;
        std::string Want;
    } cases[] = {
        {"a;b x", 1, "a"}, {"a;b x", 2, "b"},
        {"a;b x", 3, "x"}, {"a;b x", 4, ""},
        {"a;b x", 0, ""},  {"abc", 1, "abc"},
        {"abc", 2, ""},    {"a;;b", 2, ""},
        {"a;;b", 3, "b"},  {"", 1, ""},
        {" a", 1, ""},     {" a", 2, "a"},
        {"a;", 2, ""},     {std::string(200, 'x') + ";y", 2, "y"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FieldAt(c.Text, static_cast<std::uint8_t>(c.N)), c.Want) << c.Text << " #" << c.N;
}

// The tokens NextToken takes off text one after the other, up to and including the first
// empty one, and the text left at the end.
std::pair<std::vector<std::string>, std::string> Tokens(const std::string& text) {
    ShortStr<255> t(text);
    std::vector<std::string> out;
    // The limit ends the walk even if NextToken never came to an empty token.
    for (int i = 0; i < 10; ++i) {
        out.push_back(NextToken(t).Str());
        if (out.back().empty()) break;
    }
    return {out, t.Str()};
}

TEST(Fields, NextToken) {
    using V = std::vector<std::string>;
    // Spaces before a token are skipped, and the empty token at the end shows that the text is
    // used up.
    EXPECT_EQ(Tokens("  abc def;ghi  "), std::pair(V{"abc", "def", "ghi", ""}, std::string()));
    EXPECT_EQ(Tokens("\"a b\";x"), std::pair(V{"a b", "x", ""}, std::string()));
    // Without a closing quote the token runs to the end, semicolon included, but loses the
    // trailing space.
    EXPECT_EQ(Tokens("\"open quote; to the end "),
              std::pair(V{"open quote; to the end", ""}, std::string()));
    EXPECT_EQ(Tokens("\"q\""), std::pair(V{"q", ""}, std::string()));
    EXPECT_EQ(Tokens(""), std::pair(V{""}, std::string()));
    // An empty field ends the walk: ";x" gives an empty token first.
    EXPECT_EQ(Tokens(";x"), std::pair(V{""}, std::string("x")));

    ShortStr<255> t("a;b x");
    EXPECT_EQ(NextToken(t), "a");
    EXPECT_EQ(t, "b x");
    t = "\"\"rest";
    EXPECT_EQ(NextToken(t), ""); // empty quoted token; the r after it goes too
    EXPECT_EQ(t, "est");
    t = std::string(255, 'z');
    EXPECT_EQ(NextToken(t), std::string(255, 'z'));
    EXPECT_EQ(t, "");
}

TEST(CutToken, TakesWordsOffTheFront) {
    // The delimiters around the remaining text go as well: after "123" is taken, "text" is left
    // without its spaces.
    ShortStr<255> s(" 123  text ");
    EXPECT_EQ(CutToken(s, " "), "123");
    EXPECT_EQ(s, "text");
    EXPECT_EQ(CutToken(s, " "), "text");
    EXPECT_EQ(s, "");

    // A whole run of mixed delimiters counts as one here, whereas NextToken finds an empty token
    // before each extra semicolon.
    ShortStr<255> several("a,;b;c");
    EXPECT_EQ(CutToken(several, ",;"), "a");
    EXPECT_EQ(several, "b;c");

    for (const char* only : {"", "   "}) {
        ShortStr<255> d(only);
        EXPECT_EQ(CutToken(d, " "), "");
        EXPECT_EQ(d, "");
    }
}

} // namespace
