/*
 * Writes small key files into a scratch directory and looks keys up by name with LookupKey. The
 * first colon of a line separates key from value, and both sides are taken as they stand, blanks
 * included. An empty string answers both a key that is not found and a key with no value, so a
 * caller cannot tell the two apart.
 */
#include "server/KeyLookup.h"

#include "helpers/TestFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testing_support::WriteFileText;

class KeyLookup : public testing_support::ScratchTest {};

TEST_F(KeyLookup, FirstLineWithTheExactKeyWins) {
    WriteFileText("keys.txt", "a:1\r\nb:2\r\nb:3\r\n");
    EXPECT_EQ(LookupKey("keys.txt", "b"), "2");
    EXPECT_EQ(LookupKey("keys.txt", "a"), "1");
    EXPECT_EQ(LookupKey("keys.txt", "B"), ""); // case-sensitive
    EXPECT_EQ(LookupKey("keys.txt", "c"), "");
    // The key ends at the first colon, so no key can contain one.
    EXPECT_EQ(LookupKey("keys.txt", "b:2"), "");
}

TEST_F(KeyLookup, ValuesKeepEverythingAfterTheFirstColon) {
    WriteFileText("keys.txt", "url:http://host:21/x\nempty:\n key : spaced \nlast:no line end");
    EXPECT_EQ(LookupKey("keys.txt", "url"), "http://host:21/x");
    EXPECT_EQ(LookupKey("keys.txt", "empty"), "");
    EXPECT_EQ(LookupKey("keys.txt", " key "), " spaced ");
    EXPECT_EQ(LookupKey("keys.txt", "last"), "no line end");
}

TEST_F(KeyLookup, LinesWithoutAColonHaveNoKey) {
    WriteFileText("keys.txt", "\r\n# a comment\r\n:root\r\n");
    EXPECT_EQ(LookupKey("keys.txt", "# a comment"), "");
    // ":root" has its colon in front, which makes the key empty; the blank line before it has no
    // colon and is passed over.
    EXPECT_EQ(LookupKey("keys.txt", ""), "root");
}

TEST_F(KeyLookup, LongLinesAreReadInPiecesOf255) {
    // The piece after the first 255 characters is a line of its own.
    WriteFileText("keys.txt", std::string(255, 'x') + "k:hidden\r\nk:shown\r\n");
    EXPECT_EQ(LookupKey("keys.txt", "k"), "hidden");
    // The second piece is 45 x followed by ":v", so its key is those 45 x and the search goes on
    // to the next line.
    WriteFileText("keys.txt", std::string(300, 'x') + ":v\r\nk:shown\r\n");
    EXPECT_EQ(LookupKey("keys.txt", "k"), "shown");
}

TEST_F(KeyLookup, MissingFileAnswersEmptyAtOnce) {
    EXPECT_EQ(LookupKey("missing.txt", "a"), "");
    EXPECT_EQ(LookupKey("", "a"), "");
    EXPECT_EQ(LookupKey(".", "a"), ""); // a directory is no key file
}

} // namespace
