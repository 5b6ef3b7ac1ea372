/*
 * Checks how a value is looked up by group and key in a text file of "key: value" lines under
 * "[group]" headers. Each test writes a small file, then asks for values through Lookup, which
 * uses a new TConfigFile per call and keeps its LastPos for the test to inspect. The cases also
 * fix what an empty group or key means, how long lines are split, and that a file that cannot be
 * read answers like a missing key.
 */
#include "server/ConfigFile.h"

#include "helpers/TestFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testing_support::WriteFileText;

class ConfigFileTest : public testing_support::ScratchTest {
protected:
    std::string Lookup(const char* group, const char* key, const char* name = "test.cfg") {
        TConfigFile cfg;
        cfg.Init(name);
        const std::string value = cfg.ReadValue(group, key).Str();
        LastPos = cfg.LastPos;
        // ReadValue must not leave the file open, whether or not it found the key.
        EXPECT_FALSE(cfg.IsOpen());
        return value;
    }
    std::int32_t LastPos = -1;
};

TEST_F(ConfigFileTest, FindsKeysByGroup) {
    WriteFileText("test.cfg", "# comment: x\r\n"
                              "top: first\r\n"
                              "[alpha]\r\n"
                              "size: 12\r\n"
                              "name:  two  words \r\n"
                              "spaced : 7\r\n"
                              "[beta] trailing\r\n"
                              "; size: 99\r\n"
                              "size:34\r\n"
                              "Size: 56\r\n");
    struct Case {
        const char* Group;
        const char* Key;
        const char* Value;
    };
    // An empty group searches the whole file, so "size" gives the first one, 12. Group and key are
    // compared with case, and the blank before the colon in "spaced " belongs to the key. Values
    // lose their outer blanks but keep inner ones.
    const Case cases[] = {
        {"alpha", "size", "12"},
        {"", "size", "12"},
        {"beta", "size", "34"},
        {"gamma", "size", ""},
        {"alpha", "name", "two  words"},
        {"alpha", "spaced", ""},
        {"alpha", "spaced ", "7"},
        {"beta", "Size", "56"},
        {"Beta", "size", ""},
        {"", "top", "first"},
        {"alpha", "top", ""},
        {"", "# comment", ""},
        {"", "; size", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Lookup(c.Group, c.Key), c.Value) << c.Group << "/" << c.Key;
}

TEST_F(ConfigFileTest, LastPosFollowsTheAnsweringLine) {
    WriteFileText("test.cfg", "[alpha]\r\nsize: 12\r\nmore: 1\r\n");
    EXPECT_EQ(Lookup("alpha", "size"), "12");
    // The position is just past the answering line: 9 bytes of header with its line end, plus 10
    // for the size line.
    EXPECT_EQ(LastPos, 19);
    EXPECT_EQ(Lookup("", ""), "--Group found--");
    EXPECT_EQ(LastPos, 9);

    // A failed lookup keeps the position of the last successful one.
    TConfigFile cfg;
    cfg.Init("test.cfg");
    EXPECT_EQ(cfg.ReadValue("alpha", "more"), "1");
    EXPECT_EQ(cfg.ReadValue("alpha", "none"), "");
    EXPECT_EQ(cfg.LastPos, 28);
}

TEST_F(ConfigFileTest, EmptyKeyStopsAtTheFirstHeaderOrEmptyKeyLine) {
    WriteFileText("test.cfg", "# c\r\n[one]\r\nx: 1\r\n");
    EXPECT_EQ(Lookup("", ""), "--Group found--");
    // With an empty key the first header answers even though its group is not the one asked for.
    EXPECT_EQ(Lookup("two", ""), "--Group found--");

    WriteFileText("test.cfg", "\r\n[one]\r\n");
    EXPECT_EQ(Lookup("", ""), "");
    EXPECT_EQ(LastPos, 2);
    // A line without a colon counts as having an empty key, and its trimmed text is the value.
    WriteFileText("test.cfg", "no colon here \r\n[one]\r\n");
    EXPECT_EQ(Lookup("", ""), "no colon here");
    WriteFileText("test.cfg", ":  leading colon\r\n");
    EXPECT_EQ(Lookup("", ""), ":  leading colon");
}

TEST_F(ConfigFileTest, LineEndsAndLongLines) {
    // LF alone, no line end at the end, and a 300-character line read as two pieces.
    const std::string longValue(290, 'v');
    WriteFileText("test.cfg", "[g]\nfirst: 1\nlong: " + longValue + "\nlast: end");
    EXPECT_EQ(Lookup("g", "first"), "1");
    EXPECT_EQ(Lookup("g", "last"), "end");
    // The first piece holds 255 characters; "long: " takes 6 of them, which leaves 249 of the
    // value.
    EXPECT_EQ(Lookup("g", "long"), std::string(249, 'v'));

    // A 254-character line keeps no CR of its line end, and the line end of a
    // 255-character line is no empty line of its own.
    WriteFileText("test.cfg",
                  "k: " + std::string(251, 'w') + "\r\n#" + std::string(254, 'x') + "\r\n[g]\r\n");
    EXPECT_EQ(Lookup("", "k"), std::string(251, 'w'));
    EXPECT_EQ(Lookup("", ""), "--Group found--");
}

TEST_F(ConfigFileTest, MissingOrUnreadableFileGivesTheEmptyText) {
    EXPECT_EQ(Lookup("", "size", "missing.cfg"), "");
    std::filesystem::create_directory("dir.cfg");
    EXPECT_EQ(Lookup("", "size", "dir.cfg"), "");
    WriteFileText("empty.cfg", "");
    EXPECT_EQ(Lookup("", "", "empty.cfg"), "");
}

} // namespace
