/*
 * Checks AddMember, RemoveMember and IsMember by the bytes they leave in zarnd.mem. A test lays
 * down records with WriteRecords or AddMember, makes its call, then compares the file with
 * ImagesOf of the expected records, so order and leftover bytes count too. Member takes the user
 * first and the group second, while the tested functions take the group first. Injected system
 * call faults show which failures must leave the file as it was, and the last test separates a
 * failed call from an absent pair.
 */
#include "db/Membership.h"

#include "db/RecordScan.h"

#include "helpers/RecordFixtures.h"
#include "helpers/SysCallFaults.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

using namespace record_fixtures;
using testing_support::Bytes;
using testing_support::ImagesOf;
using testing_support::ReadFileBytes;

namespace {

TGroupBuf GroupId(std::int32_t id) {
    TGroupBuf g;
    g.Id = id;
    return g;
}

using Membership = testing_support::ScratchTest;

} // namespace

TEST_F(Membership, AddTestRemove) {
    ASSERT_TRUE(AddMember(GroupId(2), 5));
    EXPECT_EQ(ReadFileBytes("zarnd.mem").size(), 16u);
    // The same pair again is appended, not merged: 16 bytes become 32.
    ASSERT_TRUE(AddMember(GroupId(2), 5));
    EXPECT_EQ(ReadFileBytes("zarnd.mem"), ImagesOf(std::vector{Member(5, 2), Member(5, 2)}));
    EXPECT_TRUE(IsMember(GroupId(2), 5));
    // Swapped numbers must not match, which catches a mix-up of the user and group fields.
    EXPECT_FALSE(IsMember(GroupId(5), 2));
    // One removal takes out both duplicates; the file shrinks to zero bytes but stays in the
    // directory.
    ASSERT_TRUE(RemoveMember(GroupId(2), 5));
    EXPECT_TRUE(ReadFileBytes("zarnd.mem").empty());
    EXPECT_TRUE(testing_support::Exists("zarnd.mem"));
    EXPECT_FALSE(IsMember(GroupId(2), 5));
}

TEST_F(Membership, RemoveKeepsTheOrderOfTheRest) {
    const TMemberRec a = Member(1, 1), b = Member(2, 1), c = Member(3, 1);
    struct Case {
        std::int32_t User;
        std::vector<TMemberRec> Left;
    };
    const Case cases[] = {
        {2, {a, c}},
        {1, {b, c}},
        {3, {a, b}},
        {9, {a, b, c}},
    };
    // User 9 is in no record: the call still returns true and changes nothing, whereas with no
    // file at all it returns false.
    for (const auto& k : cases) {
        WriteRecords("zarnd.mem", std::vector{a, b, c});
        EXPECT_TRUE(RemoveMember(GroupId(1), k.User)) << k.User;
        EXPECT_EQ(ReadFileBytes("zarnd.mem"), ImagesOf(k.Left)) << k.User;
    }
}

TEST_F(Membership, RemoveAndTestCreateNothing) {
    EXPECT_FALSE(RemoveMember(GroupId(0), 0));
    EXPECT_FALSE(IsMember(GroupId(0), 0));
    EXPECT_TRUE(std::filesystem::is_empty("."));
}

TEST_F(Membership, PartialRecordIsOverwrittenAndCut) {
    // One whole record and 4 stray bytes make 20. The new record must start at offset 16, over the
    // stray bytes, and the file end at 32.
    WriteRecords("zarnd.mem", std::vector{Member(1, 1)}, 4);
    ASSERT_TRUE(AddMember(GroupId(2), 2));
    EXPECT_EQ(ReadFileBytes("zarnd.mem"), ImagesOf(std::vector{Member(1, 1), Member(2, 2)}));

    WriteRecords("zarnd.mem", std::vector{Member(1, 1)}, 4);
    // No record matches, yet the partial tail is cut: 20 bytes become 16.
    ASSERT_TRUE(RemoveMember(GroupId(7), 7));
    EXPECT_EQ(ReadFileBytes("zarnd.mem"), ImagesOf(std::vector{Member(1, 1)}));
}

TEST_F(Membership, ReservedBytesAreIgnoredOnReading) {
    TMemberRec odd = Member(4, 3);
    odd.Reserved[0] = 0xFF;
    WriteRecords("zarnd.mem", std::vector{odd});
    EXPECT_TRUE(IsMember(GroupId(3), 4));
}

TEST_F(Membership, FaultsLeaveTheFileAsItWas) {
    using testing_support::TSysCall;
    // Three blocks of records, user 1 first: removing it reads three blocks and writes the
    // rest back in several writes. Fail each step in turn.
    const std::int32_t n = 2 * BlockRecords<TMemberRec> + 10;
    std::vector<TMemberRec> many;
    for (std::int32_t i = 0; i < n; ++i)
        many.push_back(Member(i + 1, 1));
    struct Case {
        TSysCall Call;
        int Nth;
    };
    const Case cases[] = {{TSysCall::scRead, 1},     {TSysCall::scRead, 2},  {TSysCall::scRead, 3},
                          {TSysCall::scWrite, 1},    {TSysCall::scWrite, 2}, {TSysCall::scWrite, 3},
                          {TSysCall::scFtruncate, 1}};
    for (const auto& c : cases) {
        // The 5 stray bytes make the check stricter: a failed removal must keep even the partial
        // tail.
        WriteRecords("zarnd.mem", many, 5);
        const Bytes before = ReadFileBytes("zarnd.mem");
        {
            // The fault is confined to this block, so that reading the file back below is not hit
            // by it.
            testing_support::TSysCallFault fault(c.Call, c.Nth, EIO);
            EXPECT_FALSE(RemoveMember(GroupId(1), 1)) << int(c.Call) << "#" << c.Nth;
        }
        EXPECT_EQ(ReadFileBytes("zarnd.mem"), before) << int(c.Call) << "#" << c.Nth;
    }
    // Across blocks, with every third record the pair: the rest keeps its order.
    std::vector<TMemberRec> mixed, rest;
    for (std::int32_t i = 0; i < n; ++i) {
        // For i = 7 this gives user 7 in group 2, which must survive the removal of user 7 from
        // group 1: both fields decide.
        mixed.push_back(i % 3 == 0 ? Member(7, 1) : Member(i, 2));
        if (i % 3 != 0) rest.push_back(mixed.back());
    }
    WriteRecords("zarnd.mem", mixed);
    // The last record lies in the third block, so the search must cross blocks. This needs n - 1
    // not to be a multiple of 3, or the removed pair would stand there instead.
    EXPECT_TRUE(IsMember(GroupId(2), n - 1));
    ASSERT_TRUE(RemoveMember(GroupId(1), 7));
    EXPECT_EQ(ReadFileBytes("zarnd.mem"), ImagesOf(rest));

    const std::vector<TMemberRec> three{Member(1, 1), Member(2, 1), Member(3, 1)};
    WriteRecords("zarnd.mem", three);
    {
        testing_support::TSysCallFault fault(TSysCall::scWrite, 1, ENOSPC);
        EXPECT_FALSE(AddMember(GroupId(9), 9));
    }
    EXPECT_EQ(ReadFileBytes("zarnd.mem"), ImagesOf(three));
    {
        testing_support::TSysCallFault fault(TSysCall::scFstat, 2, EIO);
        EXPECT_FALSE(AddMember(GroupId(9), 9));
    }
    EXPECT_EQ(ReadFileBytes("zarnd.mem"), ImagesOf(three));
    {
        // The record is on the device before the close: its error loses nothing.
        testing_support::TSysCallFault fault(TSysCall::scClose, 1, EIO);
        EXPECT_TRUE(AddMember(GroupId(9), 9));
    }
    EXPECT_TRUE(IsMember(GroupId(9), 9));
}

TEST_F(Membership, TheTrueOrFalseFormsTellAnErrorFromAbsence) {
    TStatus why;
    EXPECT_FALSE(IsMember(GroupId(2), 5, &why));
    EXPECT_TRUE(why.Ok()) << "no file is plain absence";
    ASSERT_TRUE(AddMember(GroupId(2), 5, &why));
    EXPECT_TRUE(why.Ok());

    std::filesystem::remove("zarnd.mem");
    std::filesystem::create_directory("zarnd.mem");
    // A directory in the file's place also gives false, so only the status tells the error from
    // absence.
    EXPECT_FALSE(IsMember(GroupId(2), 5, &why));
    EXPECT_EQ(why.Error, EISDIR);
    EXPECT_EQ(why.Path, "zarnd.mem");
    EXPECT_FALSE(RemoveMember(GroupId(2), 5, &why));
    EXPECT_EQ(why.Error, EISDIR);
    EXPECT_EQ(why.Op, TOp::opWrite);
}
