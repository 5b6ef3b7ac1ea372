#include "cli/CommandWords.h"

#include <gtest/gtest.h>

namespace {

// The words joined by "|", or "! " and the error.
std::string Split(std::string_view line) {
    std::vector<std::string> words;
    std::string error;
    if (!SplitCommandWords(line, words, error)) return "! " + error;
    std::string out;
    for (const std::string& w : words)
        out += (out.empty() ? "" : "|") + w;
    return out;
}

} // namespace

TEST(CommandWords, SplitsAtBlanksAndKeepsQuotedParts) {
    const struct {
        const char* Line;
        const char* Words;
    } cases[] = {
        {"-au alice s3cret", "-au|alice|s3cret"},
        {"  -am\tstaff   alice  ", "-am|staff|alice"},
        {"-as -- \"/srv/ftp/my files\" /my rwx---------- alice staff",
         "-as|--|/srv/ftp/my files|/my|rwx----------|alice|staff"},
        {"-au bob \"\"", "-au|bob|"},
        {"-au bob \"say \\\"hi\\\" \\\\ \\n\"", "-au|bob|say \"hi\" \\ \\n"},
        // Outside quotes a backslash is itself, so it escapes no quote.
        {"-au c:\\pub", "-au|c:\\pub"},
        {"-au a\\\"b", "! the quote at column 7 is not closed"},
        {"-au a\"b c\"d", "-au|ab cd"},
        {"", ""},
        {"-au \"open", "! the quote at column 5 is not closed"},
        {"-au \"ends in \\\"", "! the quote at column 5 is not closed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        EXPECT_EQ(Split(c.Line), c.Words);
    }
}

// A batch keeps the words of all its lines in one list: a line's words go after those
// before it, and a line refused takes none away.
TEST(CommandWords, TheWordsOfManyLinesShareOneList) {
    std::vector<std::string> words;
    std::string error;
    ASSERT_TRUE(SplitCommandWords("-au alice s3cret", words, error));
    ASSERT_TRUE(SplitCommandWords("-am \"my staff\" alice", words, error));
    EXPECT_FALSE(SplitCommandWords("-ag \"open", words, error));
    EXPECT_EQ(words,
              (std::vector<std::string>{"-au", "alice", "s3cret", "-am", "my staff", "alice"}));
}

TEST(CommandWords, CommentsAndBlankLinesHoldNoCommand) {
    for (const char* line : {"", "   ", "\t", "# a comment", "   # indented"})
        EXPECT_TRUE(IsCommentOrBlank(line)) << line;
    for (const char* line : {"-lu", " -au a b # not a comment"})
        EXPECT_FALSE(IsCommentOrBlank(line)) << line;
}
