#include "server/AccessRules.h"

#include "helpers/SysCallFaults.h"
#include "helpers/TestFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace {

using testing_support::ScratchTest;
using testing_support::WriteFileText;

TConnRec Conn(const std::string& user, std::uint8_t a, std::uint8_t b, std::uint8_t c,
              std::uint8_t d) {
    TConnRec conn;
    conn.ConnUserName = user;
    conn.ClientAddr[0] = a;
    conn.ClientAddr[1] = b;
    conn.ClientAddr[2] = c;
    conn.ClientAddr[3] = d;
    conn.RuleText = "before";
    return conn;
}

struct TRuleCase {
    std::string Config;
    TConnRec Conn;
    std::uint8_t Result;
    std::string RuleText;
};

class AccessRules : public ScratchTest {
protected:
    void Check(const std::vector<TRuleCase>& cases) {
        for (const auto& c : cases) {
            WriteFileText("zarnd.cfg", c.Config);
            TConnRec conn = c.Conn;
            EXPECT_EQ(CheckAccessRules(conn), c.Result)
                << c.Config << "for " << c.Conn.ConnUserName.Str();
            EXPECT_EQ(conn.RuleText, c.RuleText) << c.Config;
            EXPECT_EQ(conn.ConnUserName, c.Conn.ConnUserName);
        }
    }
};

const TConnRec Bob10 = Conn("bob", 10, 1, 2, 3);
const TConnRec BobLan = Conn("bob", 192, 168, 1, 20);
const TConnRec EveLan = Conn("eve", 192, 168, 1, 20);

TEST_F(AccessRules, DecisionsAndLaterLineWins) {
    const std::string deny10 = "[accessrules]\nd:u:*;i:10.*\n";
    const std::string lan = "[accessrules]\r\nd:u:*;i:*\r\na:u:bob;i:192.168.*\r\n";
    Check({
        {deny10, Bob10, AddrDenied, ""},
        {deny10, Conn("", 10, 0, 0, 0), AddrDenied, ""},
        {deny10, BobLan, 0, ""},
        {deny10, Conn("x", 100, 1, 1, 1), 0, ""}, // "10.*" does not match "100.1.1.1"
        {lan, BobLan, 0, ""},
        {lan, EveLan, AddrDenied, ""},
        {lan, Bob10, AddrDenied, ""},
        {"[accessrules]\na:u:bob;i:*\nd:u:bob;i:192.*\n", BobLan, AddrDenied, ""},
        // A matching allow line turns an earlier denial back.
        {"[accessrules]\nd:u:*;i:*\na:u:*;i:192.168.1.20\n", EveLan, 0, ""},
        // One line's i items in order: the last that matches decides, here both deny.
        {"[accessrules]\nd:u:eve;i:1.1.1.1,192.*\n", EveLan, AddrDenied, ""},
    });
}

TEST_F(AccessRules, RuleTextOfTheLastApplyingLine) {
    Check({
        {"[accessrules]\na:u:bob;w:some text with, commas\n", BobLan, 0, "some text with, commas"},
        {"[accessrules]\nd:u:*;i:*;w:first\nd:u:bob;w:second\nd:u:eve;w:third\n", BobLan,
         AddrDenied, "second"},
        {"[accessrules]\nd:u:*;w:x\nd:u:bob\n", BobLan, 0, ""}, // applies without w: empty
        {"[accessrules]\na:u:bob;w:one;w:two\n", BobLan, 0, "two"},
        {"[accessrules]\na:u:bob;w:a:b;c\n", BobLan, 0, "a:b"},
        {"[accessrules]\na:u:eve;w:not bob's\n", BobLan, 0, "before"},
    });
}

TEST_F(AccessRules, PatternsMatchWholeNamesAndAddresses) {
    const std::string bobby = "[accessrules]\nd:u:bobby;i:*;w:bobby's\n";
    const std::string host = "[accessrules]\nd:u:*;i:192.168.1.20;w:host\n";
    Check({
        {bobby, Conn("bobby", 1, 2, 3, 4), AddrDenied, "bobby's"},
        {bobby, Conn("bobb", 1, 2, 3, 4), 0, "before"},
        {bobby, Conn("bobbyx", 1, 2, 3, 4), 0, "before"},
        {host, BobLan, AddrDenied, "host"},
        {host, Conn("bob", 192, 168, 1, 2), 0, "host"},
        {host, Conn("bob", 192, 168, 1, 200), 0, "host"},
        {"[accessrules]\nd:u:*b;i:*.20\n", BobLan, AddrDenied, ""},
        {"[accessrules]\nd:u:b*;i:192.168.1.?\n", BobLan, 0, ""},
        {"[accessrules]\nd:u:*;i:*\n", Conn("", 1, 2, 3, 4), AddrDenied, ""},
        {"[accessrules]\nd:u:?*;i:*\n", Conn("", 1, 2, 3, 4), 0, "before"},
    });
}

TEST_F(AccessRules, IgnoredLines) {
    Check({
        {"[accessrules]\nd:i:10.*\n", Bob10, 0, "before"},  // no u element
        {"[accessrules]\nA:u:*;i:*\n", Bob10, 0, "before"}, // capital A
        {"[accessrules]\nD:u:*;i:*\n", Bob10, 0, "before"},
        {"[accessrules]\n d:u:*;i:*\n", Bob10, 0, "before"}, // indented
        {"[accessrules]\n\td:u:*;i:*\n", Bob10, 0, "before"},
        {"[accessrules]\nd:u: bob;i:*\n", Bob10, 0, "before"}, // the blank belongs to it
        {"[accessrules]\nd:u: bob;i:*\n", Conn(" bob", 1, 2, 3, 4), AddrDenied, ""},
        {"[accessrules]\n#d:u:*;i:*\n;d:u:*;i:*\n\nx\nd\nd:\n", Bob10, 0, "before"},
        {"[accessrules]\nd:U:*;I:*\n", Bob10, 0, "before"}, // kind letters are lower case
        {"[accessrules]\nd:u;i:*\nd:x:*;i:*\n", Bob10, 0, "before"},
        {"[accessrules]\nd:ubob;i:*\n", Bob10, 0, "before"}, // no ":": the value is "ubob"
        {"[accessrules]\nd:ubob;i:*\n", Conn("ubob", 1, 1, 1, 1), AddrDenied, ""},
        {"[accessrules]\nd:u:bob;g:x,y;t:1;n:z;q:w;i*\n", Bob10, 0, ""}, // "i*" is not "*"
    });
}

TEST_F(AccessRules, SeparatorsAndLists) {
    Check({
        {"[accessrules]\nd:;;u:,,eve,,;;i:,,10.*,;\n", Conn("eve", 10, 9, 9, 9), AddrDenied, ""},
        {"[accessrules]\nd:u:amy;u:eve;i:1.*;i:10.*\n", Conn("eve", 10, 9, 9, 9), AddrDenied, ""},
        {"[accessrules]\nd:u:amy,bob,eve;i:10.*\n", Bob10, AddrDenied, ""},
        {"[accessrules]\nd:u:,;i:*\n", Bob10, 0, "before"}, // no user item at all
        {"[accessrules]\nd:u:b?b;i:10.?.2.3\n", Bob10, AddrDenied, ""},
        {"[accessrules]\nd:u:BOB;i:*\n", Bob10, 0, "before"}, // case counts
    });
}

TEST_F(AccessRules, SeparatorsAtEveryPlaceOfALine) {
    // The rule lines are searched for "," and ";" several bytes at a time: each separator
    // must be found wherever it falls, also among the bytes that come next to it in value
    // (":" beside ";", "-" beside ","), among bytes above 0x7f, and in the last few bytes
    // of a line.
    for (std::size_t k = 0; k < 20; ++k) {
        SCOPED_TRACE(k);
        std::string pad;
        for (std::size_t j = 0; j < k; ++j)
            pad += j % 2 == 0 ? 'x' : '\xe1';
        Check({
            {"[accessrules]\nd:u:" + pad + ",bob;i:" + pad + "-,10.*\n", Bob10, AddrDenied, ""},
            {"[accessrules]\nd:u:bob;g:" + pad + ";:;i:10.*;w:" + pad + "\n", Bob10, AddrDenied,
             pad},
            {"[accessrules]\nd:u:" + pad + "-,-bob\n", Bob10, 0, "before"},
            {"[accessrules]\nd:u:eve,bob" + pad + "\n", Bob10, 0, k == 0 ? "" : "before"},
            {"[accessrules]\nd:u:*;i:*;w:" + pad + ";\n", Bob10, AddrDenied, pad},
        });
    }
    // The value of an element whose colon is not its second character.
    Check({{"[accessrules]\nd:uq:bob;i:*\n", Bob10, AddrDenied, ""},
           {"[accessrules]\nd:ix:10.*;u:bob\n", Bob10, AddrDenied, ""},
           {"[accessrules]\nd:u:bob;wx:y:z\n", Bob10, 0, "y:z"}});
}

TEST_F(AccessRules, SectionBounds) {
    Check({
        {"d:u:*;i:*\n[accessrules]\n", Bob10, 0, "before"}, // rules before the section
        {"[other]\nd:u:*;i:*\n", Bob10, 0, "before"},       // no section at all
        {"", Bob10, 0, "before"},
        {"[AccessRules]\nd:u:*;i:*\n", Bob10, 0, "before"},
        {"[accessrules] \nd:u:*;i:*\n", Bob10, 0, "before"},
        {" [accessrules]\nd:u:*;i:*\n", Bob10, 0, "before"},
        {"[accessrules]\na:u:*;i:*\n[other]\nd:u:*;i:*\n", Bob10, 0, ""},
        {"[accessrules]\n[accessrules]\nd:u:*;i:*\n", Bob10, 0, "before"},
        {"x\n[accessrules]\nd:u:*;i:*", Bob10, AddrDenied, ""}, // last line without LF
        {"[accessrules]\n\nd:u:*;i:*\n", Bob10, AddrDenied, ""},
    });
}

TEST_F(AccessRules, LongLinesArriveInPiecesOf255) {
    const std::string filler(255, 'x');
    Check({
        // The second piece of an over-long comment reads as a rule line of its own.
        {"[accessrules]\n#" + std::string(254, 'c') + "d:u:*;i:*\n", Bob10, AddrDenied, ""},
        // A second piece that starts with "[" ends the section.
        {"[accessrules]\n" + filler + "[x\nd:u:*;i:*\n", Bob10, 0, "before"},
        // A rule cut after 255 characters loses its tail.
        {"[accessrules]\nd:u:*;w:" + std::string(247, 'w') + ";i:*\n", Bob10, 0,
         std::string(247, 'w')},
        {"[accessrules]\nd:u:*;i:*;w:" + std::string(400, 'w') + "\n", Bob10, AddrDenied,
         std::string(243, 'w')},
    });
}

TEST_F(AccessRules, AnyBytesAreHarmless) {
    std::string noise = "[accessrules]\n";
    for (int round = 0; round < 4; ++round)
        for (int c = 0; c < 256; ++c) {
            noise.push_back(static_cast<char>(c));
            if (c % 37 == 0) noise += "d:u:*" + std::string(1, static_cast<char>(c));
        }
    noise += "\nd:u:*;i:*\r\n";
    Check({{noise, Bob10, AddrDenied, ""}});
}

TEST_F(AccessRules, MissingFile) {
    TConnRec conn = Bob10;
    EXPECT_EQ(CheckAccessRules(conn), 0);
    EXPECT_EQ(conn.RuleText, "before");
}

TEST_F(AccessRules, ReadErrorEndsTheSection) {
    // The allow line starts 8 bytes before the end of the first 64 KiB block; when the
    // second block cannot be read, its first 8 bytes must not count as a line.
    std::string config = "[accessrules]\nd:u:*;i:*;w:one\n";
    const std::size_t allowAt = 65536 - 8;
    while (config.size() < allowAt) {
        const std::size_t room = allowAt - config.size();
        const std::size_t dashes = room >= 102 ? 99 : room - 2;
        config += "#" + std::string(dashes, '-') + "\n";
    }
    ASSERT_EQ(config.size(), allowAt);
    config += "a:u:*;i:*;w:two\n";
    WriteFileText("zarnd.cfg", config);
    TConnRec conn = Bob10;
    {
        testing_support::TSysCallFault fault(testing_support::TSysCall::scRead, 2, EIO);
        EXPECT_EQ(CheckAccessRules(conn), AddrDenied);
        EXPECT_EQ(conn.RuleText, "one");
        EXPECT_EQ(fault.Calls(), 2);
    }
    EXPECT_EQ(CheckAccessRules(conn), 0);
    EXPECT_EQ(conn.RuleText, "two");
}

} // namespace
