// The start and end that both programs share: a stream that cannot be written turns into
// the exit code for lost output, and a file size limit on standard output is reported
// instead of ending the program.

#include "ToolRun.h"

namespace app_test {
namespace {

class ProgramFrame : public testing_support::ScratchTest {};

TEST_F(ProgramFrame, AnUnwritableStandardErrorIsAFailureOfTheRun) {
    const struct {
        const char* Name;
        bool Check; // zarncheck, else zarnacct
        std::vector<std::string> Args;
        int Written; // the exit code when standard error can be written
        int Lost;    // and when it cannot
    } cases[] = {
        {"zarnacct, not an id", false, {"-du", "x"}, 2, 1},
        {"zarnacct, hint only", false, {"-lg", "-x"}, 0, 1},
        {"zarncheck, usage error", true, {"-q"}, 2, 2},
        {"zarnacct, nothing on standard error", false, {"-lg"}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto run = [&](const TChildOptions& options) {
            return c.Check ? Zarncheck(c.Args, options) : Zarnacct(c.Args, options);
        };
        EXPECT_EQ(run({}).ExitCode, c.Written);
        TChildOptions full;
        full.StdErrFile = "/dev/full";
        const TChildResult r = run(full);
        EXPECT_EQ(r.Signal, 0);
        EXPECT_EQ(r.ExitCode, c.Lost);
    }
}

TEST_F(ProgramFrame, AFileSizeLimitOnStandardOutputIsReportedByBothPrograms) {
    const struct {
        const char* Name;
        bool Check;
        std::string Err;
        int ExitCode;
    } cases[] = {
        {"zarnacct", false, "zarnacct: cannot write standard output: File too large\r\n", 1},
        {"zarncheck", true, "zarncheck: cannot write standard output: File too large\n", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TChildOptions options;
        options.StdOutFile = "out";
        options.FileSizeLimit = 10;
        options.DefaultFileSizeSignal = true; // as a shell leaves it
        const std::vector<std::string> args = {"-lg"};
        const TChildResult r = c.Check ? Zarncheck({}, options) : Zarnacct(args, options);
        EXPECT_EQ(r.Signal, 0) << "ended by SIGXFSZ";
        EXPECT_EQ(r.Err, c.Err);
        EXPECT_EQ(r.ExitCode, c.ExitCode);
    }
}

} // namespace
} // namespace app_test

namespace app_test {
namespace {

// Memory that runs out is said and ends the run like any failure, with the program's exit
// code for it; no file changes. (Sanitizer builds reserve more address space than any such
// limit leaves, so there the case is skipped.)
TEST_F(ProgramFrame, MemoryThatRunsOutIsAFailureOfTheRun) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves the address space that the limit takes away";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "AddressSanitizer reserves the address space that the limit takes away";
#endif
#endif
    WriteRecords(UserFile, std::vector<TUserRec>{User("alice")});
    WriteRecords(GroupFile, std::vector<TGroupRec>{Group("staff")});
    // Two million copies of one pair: an index of them needs 8 MB before the copies go.
    WriteRecords(MemberFile, std::vector<TMemberRec>(2000000, Member(0, 0)));
    const Bytes members = FileBytes(MemberFile);
    TChildOptions options;
    options.AddressSpaceLimit = 12L << 20;
    const TChildResult check = Zarncheck({}, options);
    EXPECT_EQ(check.Signal, 0);
    EXPECT_EQ(check.Err, "zarncheck: out of memory\n");
    EXPECT_EQ(check.ExitCode, 2);
    const TChildResult list = Zarnacct({"-lu"}, options);
    EXPECT_EQ(list.Signal, 0);
    EXPECT_EQ(list.Err, "zarnacct: out of memory\r\n");
    EXPECT_EQ(list.ExitCode, 1);
    EXPECT_EQ(FileBytes(MemberFile), members);
}

} // namespace
} // namespace app_test
