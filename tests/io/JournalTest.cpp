// The rollback journal on its own: what a playback puts back, which journals it trusts, and
// where the journal of a file stands.

#include "io/Journal.h"

#include "helpers/SysCallFaults.h"
#include "helpers/TestFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>

namespace {

using testing_support::Bytes;
using testing_support::Exists;
using testing_support::ReadFileText;
using testing_support::WriteFileText;

class Journal : public testing_support::ScratchTest {
protected:
    TRecFile F;
    void OpenAlone(const char* name) {
        F.Init(name, ModeReadWriteDenyAll, 1, 0, NoTimeout);
        ASSERT_TRUE(F.Open());
    }
    void Write(std::int32_t at, const std::string& text) {
        F.Seek(at);
        auto count = static_cast<std::int32_t>(text.size());
        ASSERT_TRUE(F.WriteBlock(text.data(), count));
    }
    // "f" (ten bytes) opened alone, journaled whole and overwritten: a change cut short.
    void OverwriteAfterAJournal() {
        OpenAlone("f");
        TJournal j(F, "f-journal");
        ASSERT_TRUE(j.Begin(10).Ok());
        ASSERT_TRUE(j.Keep(0, 10).Ok());
        ASSERT_TRUE(j.Seal().Ok());
        Write(0, "abcdefghij");
        j.Close();
    }
};

TEST_F(Journal, APlaybackPutsBackTheKeptBytesAndTheOldSize) {
    WriteFileText("f", "0123456789");
    OpenAlone("f");
    {
        TJournal j(F, "f-journal");
        ASSERT_TRUE(j.Begin(10).Ok());
        ASSERT_TRUE(j.Keep(2, 3).Ok());
        ASSERT_TRUE(j.Keep(3, 4).Ok()); // overlapping: the older bytes win
        ASSERT_TRUE(j.Seal().Ok());
        Write(2, "abcde");
        Write(10, "appended");
        j.Close();
    }
    struct stat st {};
    ASSERT_EQ(::stat("f-journal", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the journal holds old records: owner only";
    bool undone = false;
    ASSERT_TRUE(PlayBackJournal(F, "f-journal", undone).Ok());
    EXPECT_TRUE(undone);
    F.Close();
    EXPECT_EQ(ReadFileText("f"), "0123456789");
    EXPECT_FALSE(Exists("f-journal"));
}

TEST_F(Journal, OnlyWhatChecksOutIsPlayedBack) {
    // A journal is written, then cut or damaged at each of these places. A header that does
    // not check out means the file was never touched: the journal is only removed. An entry
    // that does not check out was never begun on: the entries before it are played back.
    const struct {
        const char* Name;
        std::size_t Keep;   // bytes of the journal kept (0: all)
        std::size_t Flip;   // a byte flipped (0: none; 1-based)
        bool Undone;        // whether a change counts as undone
        std::string Result; // the file afterwards
    } cases[] = {
        {"whole", 0, 0, true, "0123456789"},
        {"empty", 0, 0, false, "xxxxxxxxxxAPPENDED"},
        {"header cut short", 20, 0, false, "xxxxxxxxxxAPPENDED"},
        {"header damaged", 0, 17, false, "xxxxxxxxxxAPPENDED"},
        {"header only", 32, 0, true, "xxxxxxxxxx"},
        {"second entry cut short", 32 + 16 + 4 + 8 + 10, 0, true, "0123xxxxxx"},
        {"second entry damaged", 0, 32 + 16 + 4 + 8 + 16 + 2, true, "0123xxxxxx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteFileText("f", "0123456789");
        OpenAlone("f");
        {
            TJournal j(F, "f-journal");
            ASSERT_TRUE(j.Begin(10).Ok());
            ASSERT_TRUE(j.Keep(0, 4).Ok());
            ASSERT_TRUE(j.Keep(4, 6).Ok());
            ASSERT_TRUE(j.Seal().Ok());
            j.Close();
        }
        Write(0, "xxxxxxxxxxAPPENDED");
        Bytes journal = testing_support::ReadFileBytes("f-journal");
        if (std::string(c.Name) == "empty") journal.clear();
        if (c.Keep > 0) journal.resize(c.Keep);
        if (c.Flip > 0) journal[c.Flip - 1] ^= 0x40;
        testing_support::WriteFileBytes("f-journal", journal);
        bool undone = !c.Undone;
        ASSERT_TRUE(PlayBackJournal(F, "f-journal", undone).Ok());
        EXPECT_EQ(undone, c.Undone);
        F.Close();
        EXPECT_EQ(ReadFileText("f"), c.Result);
        EXPECT_FALSE(Exists("f-journal"));
    }
}

TEST_F(Journal, AJournalThatCannotBeRemovedStaysHotAndTheFailureIsSaid) {
    WriteFileText("f", "0123456789");
    ASSERT_NO_FATAL_FAILURE(OverwriteAfterAJournal());
    bool undone = false;
    {
        const testing_support::TSysCallFault fault(testing_support::TSysCall::scUnlink, 1, EIO);
        EXPECT_EQ(PlayBackJournal(F, "f-journal", undone).Error, EIO);
    }
    F.Close();
    EXPECT_EQ(ReadFileText("f"), "0123456789");
    EXPECT_TRUE(Exists("f-journal"));
    // The next open finds it and plays it back again: the bytes are the same, so nothing
    // is written, and the journal goes.
    TRecFile next;
    next.Init("f", ModeReadDenyWrite, 1, 0, NoTimeout);
    ASSERT_TRUE(next.Open());
    EXPECT_TRUE(next.UndidChange());
    next.Close();
    EXPECT_EQ(ReadFileText("f"), "0123456789");
    EXPECT_FALSE(Exists("f-journal"));
}

TEST_F(Journal, AFileWrittenAnewDropsTheJournalOfItsOldBytes) {
    WriteFileText("f", "0123456789");
    ASSERT_NO_FATAL_FAILURE(OverwriteAfterAJournal());
    F.Close();
    TRecFile anew;
    anew.Init("f", ModeReadWriteDenyAll, 1, 0, NoTimeout);
    ASSERT_TRUE(anew.Rewrite());
    EXPECT_FALSE(anew.UndidChange());
    anew.Close();
    EXPECT_EQ(ReadFileText("f"), "");
    EXPECT_FALSE(Exists("f-journal"));
}

TEST_F(Journal, AnOpenToldNotToLookLeavesTheJournalAlone) {
    WriteFileText("f", "0123456789");
    ASSERT_NO_FATAL_FAILURE(OverwriteAfterAJournal());
    F.Close();
    TRecFile blind;
    blind.Init("f", ModeReadDenyWrite, 1, 0, NoTimeout);
    blind.SetLooksForJournal(false);
    ASSERT_TRUE(blind.Open());
    EXPECT_FALSE(blind.UndidChange());
    char bytes[10] = {};
    std::int32_t count = 10;
    ASSERT_TRUE(blind.ReadBlock(bytes, count));
    blind.Close();
    EXPECT_EQ(std::string(bytes, 10), "abcdefghij"); // the bytes of the change cut short
    EXPECT_TRUE(Exists("f-journal"));
    // An open that looks still finds it.
    TRecFile next;
    next.Init("f", ModeReadDenyWrite, 1, 0, NoTimeout);
    ASSERT_TRUE(next.Open());
    EXPECT_TRUE(next.UndidChange());
    next.Close();
    EXPECT_EQ(ReadFileText("f"), "0123456789");
}

TEST_F(Journal, TheJournalStandsBesideTheFileThatALinkLeadsTo) {
    std::filesystem::create_directory("data");
    WriteFileText("data/f", "x");
    std::filesystem::create_symlink("data/f", "link");
    std::string path;
    ASSERT_TRUE(JournalPathOf("link", path).Ok());
    EXPECT_EQ(path, std::filesystem::canonical("data").string() + "/f-journal");
    ASSERT_TRUE(JournalPathOf("plain", path).Ok());
    EXPECT_EQ(path, "plain-journal");
}

} // namespace
