/*
 * Checks substring search, ordering and raw byte comparison, all by exact byte value. Case matters
 * throughout, and an empty text to look for is never found, not even in an empty text.
 */
#include "text/TextSearch.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Contains, FindsOnlyNonEmptySubtexts) {
    EXPECT_TRUE(Contains("b", "abc"));
    EXPECT_TRUE(Contains("abc", "abc"));
    EXPECT_FALSE(Contains("abcd", "abc"));
    EXPECT_FALSE(Contains("B", "abc"));
    EXPECT_FALSE(Contains("", "abc"));
    EXPECT_FALSE(Contains("", ""));
    // The explicit lengths keep the zero byte in the view; built from the bare literal, it would
    // end there.
    EXPECT_TRUE(Contains(std::string_view("\0\xff", 2), std::string_view("a\0\xff", 3)));

    // The argument order is the reverse of Contains: here the text comes first and the part to
    // find second. A null text counts as not containing it.
    EXPECT_TRUE(ContainsZ("abc", "bc"));
    EXPECT_FALSE(ContainsZ("bc", "abc"));
    EXPECT_FALSE(ContainsZ("abc", ""));
    EXPECT_FALSE(ContainsZ("", ""));
    EXPECT_FALSE(ContainsZ(nullptr, "a"));
}

TEST(TextSearch, StrLessAndContainsText) {
    EXPECT_TRUE(StrLess("abc", "abd"));
    // The first differing byte decides before length does; length counts only when one text begins
    // the other.
    EXPECT_FALSE(StrLess("b", "abc"));
    EXPECT_TRUE(StrLess("ab", "abc"));
    EXPECT_FALSE(StrLess("abc", "ab"));
    EXPECT_FALSE(StrLess("abc", "abc"));
    EXPECT_FALSE(StrLess("", ""));
    EXPECT_TRUE(StrLess("z", "\x80")); // unsigned codes
    EXPECT_FALSE(StrLess("a", "A"));

    EXPECT_TRUE(ContainsText("b c", "ab cd"));
    EXPECT_TRUE(ContainsText("abc", "abc"));
    EXPECT_FALSE(ContainsText("B", "abc"));
    EXPECT_FALSE(ContainsText("", "abc"));
    EXPECT_FALSE(ContainsText("", ""));
    EXPECT_FALSE(ContainsText("abcd", "abc"));
}

TEST(MemEqual, ComparesTheFirstLenBytes) {
    EXPECT_TRUE(MemEqual("abc", "abd", 2));
    EXPECT_FALSE(MemEqual("abc", "abd", 3));
    EXPECT_FALSE(MemEqual("\x80", "\x00", 1));
    // With length 0 there is nothing to compare, so null pointers are accepted and count as equal.
    EXPECT_TRUE(MemEqual(nullptr, nullptr, 0));
}

} // namespace
