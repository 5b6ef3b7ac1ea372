/*
 * Loads message files with TMessageFile and reads the texts back by number. A line gives a number
 * and a text; Load stores the texts in Pool and notes their place in Entries, from which
 * MessageText and MessageTextPlus build their answers. A number without a text yields a
 * placeholder instead of an error. The tests also pin the limits: three digits for a number, 255
 * characters for a piece of a line, and the fixed size of Pool.
 */
#include "server/MessageFile.h"

#include "helpers/TestFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using testing_support::WriteFileText;

class MessageFileTest : public testing_support::ScratchTest {
protected:
    std::unique_ptr<TMessageFile> Messages = std::make_unique<TMessageFile>();
};

TEST_F(MessageFileTest, LinesDefineMessagesByNumber) {
    // The number comes from at most three digits, so 7999 defines 799 and its fourth digit is not
    // part of the text. A later line replaces an earlier one with the same number, as with 1.
    // Lines that start with a blank or a letter define nothing, not even message 0, and neither
    // does a number without a text. The line for 9 follows a bare "\n" and leaves 9 undefined.
    WriteFileText("msg.txt", "042 abc\r\n"
                             "1 first  text \r\n"
                             "7999 four digits\n"
                             "9 nine\r\n"
                             " 3 blank first\r\n"
                             "x 4 letter\r\n"
                             "\r\n"
                             "1 second\r\n"
                             "2\r\n"
                             "6 no line end");
    ASSERT_TRUE(Messages->Load("msg.txt"));
    EXPECT_EQ(Messages->MessageText(42), "abc");
    EXPECT_EQ(Messages->MessageText(1), "second");
    EXPECT_EQ(Messages->MessageText(799), "four digits");
    EXPECT_EQ(Messages->MessageText(6), "no line end");
    EXPECT_EQ(Messages->MessageText(2), "Message #002 is missing!");
    EXPECT_EQ(Messages->MessageText(3), "Message #003 is missing!");
    EXPECT_EQ(Messages->MessageText(4), "Message #004 is missing!");
    EXPECT_EQ(Messages->MessageText(9), "Message #009 is missing!");
    EXPECT_EQ(Messages->MessageText(0), "Message #000 is missing!");
}

TEST_F(MessageFileTest, WordThatIsNoNumberDefinesMessageZero) {
    // Both lines start with a digit, but "0x1" and "5a5" are not decimal numbers, so both define
    // message 0 and the later one wins.
    WriteFileText("msg.txt", "0x1 hex-looking\r\n5a5 later\r\n");
    ASSERT_TRUE(Messages->Load("msg.txt"));
    EXPECT_EQ(Messages->MessageText(0), "later");
}

TEST_F(MessageFileTest, PlaceholderNamesTheNumber) {
    EXPECT_EQ(Messages->MessageText(5), "Message #005 is missing!");
    // The plus form turns each blank into its own '+', in the placeholder as well as in loaded
    // texts; two blanks in a row give "++".
    EXPECT_EQ(Messages->MessageTextPlus(5), "Message+#005+is+missing!");
    EXPECT_EQ(Messages->MessageText(800), "Message #800 is missing!");
    // The placeholder has room for three digits, so 999 is the last number it can show and larger
    // ones read "Err".
    EXPECT_EQ(Messages->MessageText(1000), "Message #Err is missing!");
    EXPECT_EQ(Messages->MessageText(65535), "Message #Err is missing!");

    WriteFileText("msg.txt", "10 a b  c\r\n");
    ASSERT_TRUE(Messages->Load("msg.txt"));
    EXPECT_EQ(Messages->MessageTextPlus(10), "a+b++c");
}

TEST_F(MessageFileTest, FailedLoadKeepsEarlierTexts) {
    WriteFileText("msg.txt", "1 kept\r\n");
    ASSERT_TRUE(Messages->Load("msg.txt"));
    // A caller may retry or ignore a failed load, because the texts of the last successful one
    // remain in use.
    EXPECT_FALSE(Messages->Load("missing.txt"));
    std::filesystem::create_directory("dir.txt");
    EXPECT_FALSE(Messages->Load("dir.txt"));
    EXPECT_EQ(Messages->MessageText(1), "kept");

    // A successful load replaces everything.
    WriteFileText("other.txt", "2 new\r\n");
    ASSERT_TRUE(Messages->Load("other.txt"));
    EXPECT_EQ(Messages->MessageText(1), "Message #001 is missing!");
    EXPECT_EQ(Messages->MessageText(2), "new");
}

TEST_F(MessageFileTest, LongLinesAreReadInPieces) {
    // 300 characters: the second piece starts with "45 ..." and is a line of its own.
    const std::string first = "1 " + std::string(253, 'a');
    // The variable first is 2 + 253 = 255 characters, exactly one piece, so message 1 keeps all
    // its text and "45 tail" is read as a new line.
    WriteFileText("msg.txt", first + "45 tail\r\n");
    ASSERT_TRUE(Messages->Load("msg.txt"));
    EXPECT_EQ(Messages->MessageText(1), std::string(253, 'a'));
    EXPECT_EQ(Messages->MessageText(45), "tail");

    // Lines of 254 and 255 characters are whole lines, whichever line end they have.
    const std::string text251(251, 'b'), text252(252, 'c');
    // With 254 characters the "\r" is the 255th and the "\n" falls just outside the piece; with
    // 255 the whole line end does. A leftover line end must not become the start of the next line,
    // or 12 and 13 would not begin with their digits.
    WriteFileText("msg.txt", "11 " + text251 + "\r\n12 " + text252 + "\r\n13 " + text252 + "\n");
    ASSERT_TRUE(Messages->Load("msg.txt"));
    EXPECT_EQ(Messages->MessageText(11), text251);
    EXPECT_EQ(Messages->MessageText(12), text252);
    EXPECT_EQ(Messages->MessageText(13), text252);
}

TEST_F(MessageFileTest, PoolNeverOverflows) {
    // 200 texts of 250 characters need 50000 characters, more than the 49152 of Pool: the
    // texts that do not fit whole are dropped, a short one after them still goes in.
    std::string file;
    for (int n = 0; n < 200; ++n)
        file += std::to_string(100 + n) + " " + std::string(249, 'a') + char('A' + n % 26) + "\r\n";
    file += "500 short\r\n";
    WriteFileText("msg.txt", file);
    ASSERT_TRUE(Messages->Load("msg.txt"));
    // 196 texts take 49000 characters and leave 152, too few for the 250 of messages 296 to 299
    // but enough for "short". The changing last letter would reveal a text read from the wrong
    // offset.
    const int fit = 49152 / 250; // 196
    for (int n = 0; n < 200; ++n) {
        const ShortStr<255> text = Messages->MessageText(static_cast<std::uint16_t>(100 + n));
        if (n < fit)
            EXPECT_EQ(text, std::string(249, 'a') + char('A' + n % 26)) << n;
        else
            EXPECT_EQ(text, "Message #" + std::to_string(100 + n) + " is missing!") << n;
    }
    EXPECT_EQ(Messages->MessageText(500), "short");
}

TEST_F(MessageFileTest, EntriesSetByHandStayInsidePool) {
    // An entry holds an offset into Pool and a length. An offset past the end gives an empty text,
    // not the placeholder, since the entry does have a length.
    Messages->Entries[3] = {65535, 200};
    EXPECT_EQ(Messages->MessageText(3), "");
    Messages->Pool.back() = 'z';
    // 49151 is the last index of Pool, so only one of the 200 characters can be read.
    Messages->Entries[3] = {49151, 200};
    EXPECT_EQ(Messages->MessageText(3), "z");
}

} // namespace
