/*
 * Exercises reading, writing and name lookup of user, group and share records against real files
 * in a scratch directory. The tests follow one pattern: lay down a known file, call the function
 * under test with a buffer, then check the returned bool, the Id left in the buffer and the bytes
 * on disk. The Id carries the index both ways, so many tests plant an odd value such as 99 to see
 * whether a failed call touched it. The later tests make single system calls fail for a limited
 * scope and check what the file holds afterwards.
 */
#include "db/RecordAccess.h"

#include "db/FileNames.h"
#include "helpers/RecordFixtures.h"
#include "helpers/SysCallFaults.h"
#include "io/RecFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>

using namespace record_fixtures;
using testing_support::Bytes;
using testing_support::Exists;
using testing_support::ImageOf;
using testing_support::ReadFileBytes;

namespace {

class RecordAccess : public testing_support::ScratchTest {
protected:
    // Gives ann, bob and cy the indexes 0, 1 and 2 in a file of 3072 bytes, so 3 is the first free
    // index.
    void ThreeUsers() {
        WriteRecords("zarnd.usr", std::vector{User("ann"), User("bob"), User("cy")});
    }
};

} // namespace

TEST_F(RecordAccess, AppendRuleAndReadRange) {
    // Id goes in with the buffer; the other three fields are the result of WriteUser, the index it
    // leaves in the buffer and the size of the file.
    struct Case {
        std::int32_t Id;
        bool Written;
        std::int32_t IdAfter;
        std::size_t SizeAfter;
    };
    // With three records, a negative index is refused, 1 overwrites in place and 3 appends.
    // Indexes past the end leave no gap: 4, 7 and AppendId all land on 3, and the buffer is told
    // so.
    const Case cases[] = {
        {-1, false, -1, 3 * 1024}, {1, true, 1, 3 * 1024}, {3, true, 3, 4 * 1024},
        {4, true, 3, 4 * 1024},    {7, true, 3, 4 * 1024}, {AppendId, true, 3, 4 * 1024},
    };
    for (const auto& c : cases) {
        // Each case needs a fresh file: left with the four records of the case before, index 4
        // would append at 4 instead of being brought down to 3.
        ThreeUsers();
        TUserBuf b;
        b.UserName = "new";
        b.Id = c.Id;
        EXPECT_EQ(WriteUser(b), c.Written) << c.Id;
        EXPECT_EQ(b.Id, c.IdAfter) << c.Id;
        const Bytes image = ReadFileBytes("zarnd.usr");
        ASSERT_EQ(image.size(), c.SizeAfter) << c.Id;
        if (c.Written) {
            // For IdAfter 3 this cuts out bytes 3072 to 4095, the fourth record.
            const Bytes rec(image.begin() + c.IdAfter * 1024,
                            image.begin() + (c.IdAfter + 1) * 1024);
            // The cast narrows the buffer to its record part, since Id is kept in memory and is no
            // part of the file image.
            EXPECT_EQ(rec, ImageOf(static_cast<const TUserRec&>(b))) << c.Id;
        }
    }
}

TEST_F(RecordAccess, ReadsOnlyExistingRecordsAndLeavesTheBufferOtherwise) {
    ThreeUsers();
    // One index below the range, the first one past the end, one further on, and the append
    // marker, which has a meaning for writes but names no record to read.
    for (const std::int32_t id : {-1, 3, 4, AppendId}) {
        TUserBuf b;
        b.UserName = "keep";
        b.Id = 42;
        EXPECT_FALSE(ReadUser(b, id)) << id;
        EXPECT_EQ(b.UserName, "keep");
        EXPECT_EQ(b.Id, 42);
    }
    TUserBuf b;
    ASSERT_TRUE(ReadUser(b, 2));
    EXPECT_EQ(b.UserName, "cy");
    EXPECT_EQ(b.Id, 2);
}

TEST_F(RecordAccess, MissingFilesAreNotCreatedByReads) {
    TUserBuf u;
    TGroupBuf g;
    TShareBuf s;
    EXPECT_FALSE(ReadUser(u, 0));
    EXPECT_FALSE(ReadGroup(g, 0));
    EXPECT_FALSE(ReadShare(s, 0));
    EXPECT_FALSE(FindUserByName(u, "ann"));
    EXPECT_TRUE(std::filesystem::is_empty("."));

    // The same missing file is created by a write, and index 0 is then the end of an empty file,
    // so the record is appended.
    g.GroupName = "staff";
    g.Id = 0;
    ASSERT_TRUE(WriteGroup(g));
    EXPECT_EQ(ReadFileBytes("zarnd.grp").size(), 256u);
}

TEST_F(RecordAccess, UserFileIsCreatedPrivate) {
    TUserBuf u;
    u.Id = AppendId;
    ASSERT_TRUE(WriteUser(u));
    struct stat st {};
    ASSERT_EQ(::stat("zarnd.usr", &st), 0);
    // The mask drops the file type bits, leaving the permissions: read and write for the owner,
    // nothing for group and others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(RecordAccess, PartialRecordIsOverwrittenByTheNextAppend) {
    // Six stray bytes follow the one whole record. They don't count as a record, so the append
    // takes index 1 at offset 1024, covers them, and the file ends at 2048 rather than 2054.
    WriteRecords("zarnd.usr", std::vector{User("ann")}, 6);
    TUserBuf u;
    u.UserName = "bob";
    u.Id = AppendId;
    ASSERT_TRUE(WriteUser(u));
    EXPECT_EQ(u.Id, 1);
    EXPECT_EQ(ReadFileBytes("zarnd.usr").size(), 2048u);
}

TEST_F(RecordAccess, ReadAndWriteBackKeepsEveryByte) {
    TShareRec s;
    s.LocalPath = "/srv/ftp/pub";
    s.LocalPath.SetLength(4); // the bytes after the length must survive
    // Values other than zero here make the final comparison fail if a read or write clears or
    // rebuilds the bytes instead of carrying them through.
    s.Reserved[17] = 0x5A;
    s.Flags = 0x80 | FlagDeleted;
    WriteRecords("zarnd.sha", std::vector{s});
    const Bytes before = ReadFileBytes("zarnd.sha");
    TShareBuf b;
    ASSERT_TRUE(ReadShare(b, 0));
    EXPECT_TRUE(IsDeleted(b.Flags));
    ASSERT_TRUE(WriteShare(b));
    EXPECT_EQ(ReadFileBytes("zarnd.sha"), before);
}

TEST_F(RecordAccess, FindUserByNameTakesTheFirstExactMatch) {
    // "dup" stands at 2 and 5. The search must stop at 2 even though that record is marked
    // deleted; skipping deleted records would give 5.
    WriteRecords("zarnd.usr", std::vector{User("ann"), User("bob"), Deleted(User("dup")), User("x"),
                                          User("y"), User("dup")});
    TUserBuf b;
    ASSERT_TRUE(FindUserByName(b, "dup"));
    EXPECT_EQ(b.Id, 2);
    EXPECT_TRUE(IsDeleted(b.Flags));
    b.Id = 99;
    // Only the case of the first letter differs, so the comparison is exact.
    EXPECT_FALSE(FindUserByName(b, "Dup"));
    std::vector<TUserRec> many(70, User("x"));
    many[66] = User("late");
    WriteRecords("zarnd.usr", many);
    ASSERT_TRUE(FindUserByName(b, "late")); // past the first block of 64 records
    EXPECT_EQ(b.Id, 66);
    b.Id = 99;
    EXPECT_FALSE(FindUserByName(b, "dup-and-more"));
    EXPECT_EQ(b.Id, 99);
}

TEST_F(RecordAccess, FindGroupTakesTheFirstExactMatch) {
    TGroupBuf g;
    // Starts as true so that the false expected below can only come from the call.
    bool found = true;
    EXPECT_TRUE(FindGroup("staff", g, found).Ok()); // no group file: nothing, and no error
    EXPECT_FALSE(found);
    std::vector<TGroupRec> groups(1100, Group("x"));
    groups[1] = Deleted(Group("staff"));
    groups[3] = Group("staff");
    groups[1050] = Group("late"); // past the first block of 1024 records
    WriteRecords("zarnd.grp", groups);
    ASSERT_TRUE(FindGroup("staff", g, found).Ok());
    ASSERT_TRUE(found);
    EXPECT_EQ(g.Id, 1);
    EXPECT_TRUE(IsDeleted(g.Flags));
    // The && runs the call before it looks at found, so found is the result of this search and not
    // of the one above.
    ASSERT_TRUE(FindGroup("late", g, found).Ok() && found);
    EXPECT_EQ(g.Id, 1050);
    g.Id = 99;
    // A search without a match is still Ok; only found tells, and the buffer keeps its Id.
    ASSERT_TRUE(FindGroup("Staff", g, found).Ok());
    EXPECT_FALSE(found);
    EXPECT_EQ(g.Id, 99);
}

TEST_F(RecordAccess, SettingsRedirectTheFiles) {
    UserFileName = "other.usr";
    TUserBuf u;
    u.Id = AppendId;
    // The result is kept and checked later, so that the file names are back to their defaults
    // before any check runs.
    const bool written = WriteUser(u);
    ResetFileNames();
    EXPECT_TRUE(written);
    EXPECT_TRUE(Exists("other.usr"));
    EXPECT_FALSE(Exists("zarnd.usr"));
}

TEST_F(RecordAccess, FailedWriteReportsFalseAndKeepsTheOtherRecords) {
    using testing_support::TSysCall;
    // A failing write, or a size that cannot be learnt (the second fstat; the first belongs
    // to the open), whether the record is appended or written over record 0.
    struct Case {
        // Call and Nth pick the system call to fail and which occurrence of it, counted from 1;
        // Error is the errno it reports.
        TSysCall Call;
        int Nth, Error;
        std::int32_t Id, IdAfter;
    };
    // The index shows how far the write got. Once the size is known, AppendId has become 3, and it
    // stays 3 when the write itself fails; without a size it remains AppendId. An overwrite of
    // record 0 keeps 0 either way.
    const Case cases[] = {{TSysCall::scWrite, 1, ENOSPC, AppendId, 3},
                          {TSysCall::scWrite, 1, EIO, AppendId, 3},
                          {TSysCall::scFstat, 2, EIO, AppendId, AppendId},
                          {TSysCall::scFstat, 2, EIO, 0, 0}};
    for (const auto& c : cases) {
        ThreeUsers();
        const Bytes before = ReadFileBytes("zarnd.usr");
        TUserBuf b;
        b.UserName = "new";
        b.Id = c.Id;
        {
            // The inner block ends the fault before the file is read back and reopened, so those
            // calls run undisturbed.
            testing_support::TSysCallFault fault(c.Call, c.Nth, c.Error);
            EXPECT_FALSE(WriteUser(b));
        }
        EXPECT_EQ(b.Id, c.IdAfter); // the index that was attempted, if any
        EXPECT_EQ(ReadFileBytes("zarnd.usr"), before);
        // The file was closed: an exclusive open succeeds at once.
        TRecFile f;
        f.Init("zarnd.usr", ModeReadWriteDenyAll, 1024, 0, -1);
        EXPECT_TRUE(f.Open());
        f.Close();
    }
}

TEST_F(RecordAccess, CloseAfterASyncedWriteLosesNothing) {
    // Every close of a write comes after what it closes is on the device (the journal, its
    // directory, the file): an error from any of them changes nothing.
    TUserBuf b;
    b.UserName = "new";
    // Index 1 exists in the file, so every write with this buffer is an overwrite and leaves Id at
    // 1, which lets the loop reuse it.
    b.Id = 1;
    ThreeUsers();
    int closes = 0;
    {
        // This run is for counting: it learns how many closes one write makes, so that the loop
        // can fail each of them in turn.
        testing_support::TSysCallFault count(testing_support::TSysCall::scClose, 0, EIO);
        ASSERT_TRUE(WriteUser(b));
        closes = count.Calls();
    }
    ASSERT_GT(closes, 1);
    for (int k = 1; k <= closes; ++k) {
        SCOPED_TRACE(k);
        // Puts bob back at index 1; otherwise "new" could be left from the round before and the
        // check below would prove nothing.
        ThreeUsers();
        {
            testing_support::TSysCallFault fault(testing_support::TSysCall::scClose, k, EIO);
            EXPECT_TRUE(WriteUser(b));
            // Without this, a round whose close never came would pass as if the error had been
            // survived.
            EXPECT_TRUE(fault.Struck());
        }
        TUserBuf back;
        ASSERT_TRUE(ReadUser(back, 1));
        EXPECT_EQ(back.UserName, "new");
        EXPECT_FALSE(testing_support::Exists("zarnd.usr-journal"));
    }
}

TEST_F(RecordAccess, FailedReadReportsFalse) {
    ThreeUsers();
    TUserBuf b;
    b.Id = 7;
    // Set up after the file is written, so the first read it strikes belongs to ReadUser.
    testing_support::TSysCallFault fault(testing_support::TSysCall::scRead, 1, EIO);
    EXPECT_FALSE(ReadUser(b, 1));
    EXPECT_EQ(b.Id, 7);
}

TEST_F(RecordAccess, TheTrueOrFalseFormsTellAnErrorFromAbsence) {
    TUserBuf buf;
    TStatus why;
    // The return value is false here and for the real error below; only the status tells the two
    // apart.
    EXPECT_FALSE(ReadUser(buf, 0, &why));
    EXPECT_TRUE(why.Ok()) << "no file is plain absence";
    // A directory under the file's name gives an error that does not depend on permissions, so the
    // test also holds when run as root.
    std::filesystem::create_directory("zarnd.usr");
    EXPECT_FALSE(ReadUser(buf, 0, &why));
    EXPECT_EQ(why.Error, EISDIR);
    EXPECT_EQ(why.Path, "zarnd.usr");
    EXPECT_FALSE(FindUserByName(buf, "alice", &why));
    EXPECT_EQ(why.Error, EISDIR);
    buf.Id = 0;
    EXPECT_FALSE(WriteUser(buf, &why));
    EXPECT_EQ(why.Op, TOp::opWrite);
}
