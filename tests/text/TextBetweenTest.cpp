/*
 * Covers three ways to get the text between two markers. ExtractBetween takes single characters
 * and returns the piece, while TakeBetween and CutBetween take marker texts and also remove the
 * piece and its markers from the string passed in. An absent marker is treated differently from
 * one given as empty or 0, which leaves that side open.
 */
#include "text/TextBetween.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

TEST(TextBetween, ExtractBetween) {
    // A missing start character falls back to the front of the text, but a missing end character
    // gives an empty result: "ab]c" yields "ab", "a[bc" yields nothing.
    const struct {
        std::string Text;
        char Start, End;
        std::string Want;
    } cases[] = {
        {"key:value", ':', '\0', "value"},
        {"key:value", '\0', ':', "key"},
        {"a[b]x", '[', ']', "b"},
        {"abc", '\0', ':', ""},
        {"abc", ':', '\0', "abc"},
        {"a:b:c", ':', '\0', "b:c"},
        {"a[]x", '[', ']', ""},
        {"a]b[c", '[', ']', ""},        // end before start
        {"ab]c", '[', ']', "ab"},       // no start: from the front
        {"a[bc", '[', ']', ""},         // no end
        {"x\"q\"y", '"', '"', ""},      // the same character: both find the first
        {"a\0b"s, '\0', '\0', "a\0b"s}, // 0 is never searched for
        {"", ':', '\0', ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExtractBetween(c.Text, c.Start, c.End), c.Want)
            << c.Text << " (" << int(c.Start) << "," << int(c.End) << ")";
}

TEST(TextBetween, TakeBetween) {
    // If either marker is absent or they stand in the wrong order, the text stays whole. The end
    // marker is looked for from the front of the text: in "xaby" the first "b" lies inside "ab",
    // so nothing is cut out and only "ab" goes.
    const struct {
        std::string Text, Start, End, Cut, Left;
    } cases[] = {
        {"x[abc]y", "[", "]", "abc", "xy"},
        {"x[abc]y", "[", "", "abc]y", "x"},
        {"x[abc]y", "", "]", "x[abc", "y"},
        {"x]abc[y", "[", "]", "", "x]abc[y"}, // end marker before the start marker
        {"xabc]y", "[", "]", "", "xabc]y"},   // start marker absent
        {"x[abcy", "[", "]", "", "x[abcy"},   // end marker absent
        {"x<<a>>y<<b>>", "<<", ">>", "a", "xy<<b>>"},
        {"abc", "", "", "abc", ""},
        {"", "", "", "", ""},
        {"xaby", "ab", "b", "", "xy"}, // end marker inside the start marker
        {"x[]y", "[", "]", "", "xy"},
    };
    for (const auto& c : cases) {
        ShortStr<255> text(c.Text);
        // The call edits text in place, so the check of what is left must come after it.
        EXPECT_EQ(TakeBetween(text, c.Start, c.End), c.Cut) << c.Text;
        EXPECT_EQ(text, c.Left) << c.Text;
    }
}

TEST(CutBetween, TableOfCases) {
    struct Case {
        const char* S;
        const char* Start;
        const char* End;
        const char* Piece;
        const char* Rest;
    };
    // An empty piece does not tell whether the string changed: "u:" loses its colon, but ";b" with
    // no start marker stays as it is. A loop that cuts fields at ";" would not get past such an
    // empty first field.
    const Case cases[] = {
        {"[accessrules]", "[", "]", "accessrules", ""},
        {"x[ab]y", "[", "]", "ab", "xy"},
        {"a;b", "", ";", "a", "b"},
        {";b", "", ";", "", ";b"},
        {"u:bob", ":", "", "bob", "u"},
        {"u:", ":", "", "", "u"},
        {"x", "", "", "x", ""},
        {"", "", "", "", ""},
        {"ab", "", ";", "", "ab"},
        {"]x[", "[", "]", "", "]x["},
        {"a]b", "[", "]", "", "a]b"},
        {"a[]b", "[", "]", "", "ab"},
        {"<<p>>q>>", "<<", ">>", "p", "q>>"},
        {"ab", "ab", "b", "", ""},
    };
    for (const Case& c : cases) {
        ShortStr<255> s(c.S);
        EXPECT_EQ(CutBetween(s, c.Start, c.End), c.Piece) << c.S << " " << c.Start << c.End;
        EXPECT_EQ(s, c.Rest) << c.S << " " << c.Start << c.End;
    }
}

TEST(CutBetween, FullLengthText) {
    // The marker takes the last of the 255 places, so both the search and the removal have to
    // reach the very end.
    ShortStr<255> s(std::string(254, 'a') + ":");
    EXPECT_EQ(CutBetween(s, "", ":"), std::string(254, 'a'));
    EXPECT_EQ(s, "");
}

} // namespace
