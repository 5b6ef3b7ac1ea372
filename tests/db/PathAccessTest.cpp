#include "db/PathAccess.h"

#include "helpers/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using testing_support::ImagesOf;
using testing_support::ScratchTest;
using testing_support::WriteFileBytes;

constexpr TShareAccess R = AccessRead, W = AccessWrite, X = AccessExecute, V = AccessView,
                       N = AccessNone;

TShareRec Share(const std::string& localPath, std::int32_t ownerId, TShareAccess ownerAccess,
                std::int32_t groupId, TShareAccess groupAccess, TShareAccess otherAccess = 0) {
    TShareRec s;
    s.LocalPath = localPath;
    s.FtpPath = "/pub";
    s.OwnerId = ownerId;
    s.OwnerAccess = ownerAccess;
    s.GroupId = groupId;
    s.GroupAccess = groupAccess;
    s.OtherAccess = otherAccess;
    return s;
}

TMemberRec Member(std::int32_t userId, std::int32_t groupId) {
    TMemberRec m;
    m.UserId = userId;
    m.GroupId = groupId;
    return m;
}

TUserBuf User(std::int32_t id) {
    TUserBuf u;
    u.Id = id;
    return u;
}

TGroupBuf Group(std::int32_t id) {
    TGroupBuf g;
    g.Id = id;
    return g;
}

class PathAccess : public ScratchTest {
protected:
    // Groups 0..2, group 1 deleted; user 5 is a member of groups 1 and 2, user 4 of none.
    void SetUp() override {
        std::vector<TGroupRec> groups(3);
        groups[1].Flags = FlagDeleted;
        WriteFileBytes("zarnd.grp", ImagesOf(groups));
        WriteFileBytes("zarnd.mem", ImagesOf(std::vector{Member(5, 2), Member(5, 1)}));
    }
    void Shares(const std::vector<TShareRec>& shares) {
        WriteFileBytes("zarnd.sha", ImagesOf(shares));
    }
};

TEST_F(PathAccess, OwnerRightsAndWhichPathsAShareCovers) {
    Shares({Share("C:\\FTP", 4, R | W, 2, X | V)});
    EXPECT_EQ(UserPathAccess(User(4), "c:\\ftp\\pub\\file"), R | W);
    EXPECT_TRUE(UserMayR(User(4), "c:\\ftp\\pub\\file"));
    EXPECT_TRUE(UserMayW(User(4), "c:\\ftp\\pub\\file"));
    EXPECT_FALSE(UserMayX(User(4), "c:\\ftp\\pub\\file"));

    const struct {
        std::string Path;
        bool Covered;
    } paths[] = {
        {"C:\\FTP", true}, {"c:\\Ftp\\", true},       {"C:\\FTP/pub", true},
        {"C:\\FT", false}, {"C:\\FTPDATA\\x", false}, {"C:\\FTP.old", false},
        {"", false},       {"D:\\FTP\\x", false},     {"C:\\FTP\\" + std::string(240, 'a'), true},
    };
    for (const auto& p : paths)
        EXPECT_EQ(UserPathAccess(User(4), p.Path), p.Covered ? R | W : 0) << p.Path;
}

TEST_F(PathAccess, ShareEndingInSeparatorAndEmptyShare) {
    Shares({Share("/srv/ftp/", 4, R, 0, 0), Share("", 4, N, 0, 0)});
    EXPECT_EQ(UserPathAccess(User(4), "/SRV/FTP/x"), R | N);
    EXPECT_EQ(UserPathAccess(User(4), "/srv/ftp"), N); // shorter than the share's path
    EXPECT_EQ(UserPathAccess(User(4), "/srv/ftpx"), N);
    EXPECT_TRUE(UserMayN(User(4), "anything at all"));
}

TEST_F(PathAccess, NordicLettersFoldInPaths) {
    Shares({Share("C:\\\x86R\\\x91\x9b", 4, R, 0, 0)});
    EXPECT_EQ(UserPathAccess(User(4), "c:\\\x8fr\\\x92\x9d\\x"), R);
    EXPECT_EQ(UserPathAccess(User(4), "c:\\\x8er\\\x92\x9d\\x"), 0); // 0x8E is no partner
}

TEST_F(PathAccess, OwnerMemberBothNeither) {
    Shares({Share("C:\\FTP", 4, R | W, 2, X | V, R | W | X | V | N)});
    const struct {
        std::int32_t UserId;
        TShareAccess Rights;
    } users[] = {
        {4, R | W}, // owner only
        {5, X | V}, // member of group 2 only
        {6, 0},     // neither: OtherAccess is never granted
    };
    for (const auto& u : users)
        EXPECT_EQ(UserPathAccess(User(u.UserId), "C:\\FTP\\a"), u.Rights) << u.UserId;

    Shares({Share("C:\\FTP", 5, R, 2, V)});
    EXPECT_EQ(UserPathAccess(User(5), "C:\\FTP\\a"), R | V); // owner and member
    EXPECT_TRUE(UserMayV(User(5), "C:\\FTP\\a"));
}

TEST_F(PathAccess, DeletedShareAndDeletedOrMissingGroup) {
    TShareRec deleted = Share("C:\\FTP", 4, R | W | X, 2, R);
    deleted.Flags = FlagDeleted;
    Shares({deleted, Share("C:\\FTP", 9, 0, 1, W), Share("C:\\FTP", 9, 0, 7, X),
            Share("C:\\FTP", 9, 0, -1, V)});
    EXPECT_EQ(UserPathAccess(User(4), "C:\\FTP"), 0);
    // Group 1 is deleted yet still gives its members; group 7 and -1 do not exist.
    EXPECT_EQ(UserPathAccess(User(5), "C:\\FTP"), W);
    EXPECT_EQ(GroupPathAccess(Group(2), "C:\\FTP"), 0);
}

TEST_F(PathAccess, FullRightsEndTheWalk) {
    Shares({Share("C:\\FTP", 4, R | W | X, 0, 0), Share("C:\\FTP\\pub", 4, V, 0, 0)});
    EXPECT_EQ(UserPathAccess(User(4), "C:\\FTP\\pub"), R | W | X);
    EXPECT_FALSE(UserMayV(User(4), "C:\\FTP\\pub"));

    Shares({Share("C:\\FTP\\pub", 4, V, 0, 0), Share("C:\\FTP", 4, R | W | X, 0, 0)});
    EXPECT_EQ(UserPathAccess(User(4), "C:\\FTP\\pub"), R | W | X | V);

    // Rights gathered over several shares end the walk too.
    Shares({Share("C:\\", 4, R, 0, 0), Share("C:\\FTP", 4, W | X, 0, 0),
            Share("C:\\FTP", 4, N, 0, 0)});
    EXPECT_EQ(UserPathAccess(User(4), "C:\\FTP"), R | W | X);
}

TEST_F(PathAccess, GroupEvaluation) {
    Shares({Share("C:\\FTP", 4, R | W | X, 2, R), Share("C:\\FTP\\pub", 4, 0, 2, W),
            Share("C:\\FTP", 4, 0, 0, X), Share("C:\\OTHER", 4, 0, 2, V)});
    EXPECT_EQ(GroupPathAccess(Group(2), "C:\\FTP\\pub\\f"), R | W);
    EXPECT_TRUE(GroupMayR(Group(2), "C:\\FTP\\pub\\f"));
    EXPECT_TRUE(GroupMayW(Group(2), "C:\\FTP\\pub\\f"));
    EXPECT_FALSE(GroupMayX(Group(2), "C:\\FTP\\pub\\f"));
    EXPECT_EQ(GroupPathAccess(Group(0), "C:\\FTP\\pub\\f"), X);
    EXPECT_TRUE(GroupMayX(Group(0), "C:\\FTP"));
    // Group 1 has a member but no share.
    EXPECT_EQ(GroupPathAccess(Group(1), "C:\\FTP"), 0);
}

TEST_F(PathAccess, MissingFiles) {
    EXPECT_EQ(UserPathAccess(User(4), "C:\\FTP"), 0);
    EXPECT_EQ(GroupPathAccess(Group(2), "C:\\FTP"), 0);
    Shares({Share("C:\\FTP", 4, R, 2, W)});
    std::remove("zarnd.grp");
    EXPECT_EQ(UserPathAccess(User(4), "C:\\FTP"), R);
    EXPECT_EQ(UserPathAccess(User(5), "C:\\FTP"), 0);
    EXPECT_FALSE(testing_support::Exists("zarnd.grp"));
}

} // namespace
