// Each command opens each file it uses once: a listing reads a file in one pass, and a change
// searches and writes under one hold of its file.

#include "InProcessRun.h"
#include "ToolRun.h"

#include "helpers/FileCallSpy.h"

namespace app_test {
namespace {

class FileOpens : public testing_support::ScratchTest {};

TEST_F(FileOpens, EachCommandOpensEachFileItUsesOnce) {
    const struct {
        std::vector<std::string> Args;
        std::vector<std::string> Files;
        // The file whose change keeps a journal: the journal is opened once too, and the
        // directory twice, for syncing the journal's creation and its removal.
        std::string Journaled = "";
        int ExitCode = 0;
    } cases[] = {
        {{"-lu"}, {UserFile, GroupFile, MemberFile}},
        {{"-lu", "carol"}, {UserFile, GroupFile, MemberFile}},
        {{"-lu", "bob"}, {UserFile}, "", 3}, // deleted: its groups are not shown
        {{"-lg"}, {GroupFile}},
        {{"-ls"}, {ShareFile, UserFile, GroupFile}},
        {{"-au", "carol", "new"}, {UserFile}, UserFile},
        // Taking over a deleted record's id: its ties are counted.
        {{"-au", "dave", "d"}, {UserFile, MemberFile, ShareFile}, UserFile},
        {{"-ag", "web"}, {GroupFile, MemberFile, ShareFile}},
        {{"-as", "--", "/c", "/c", "rwx", "0", "0"}, {ShareFile, UserFile, GroupFile}, ShareFile},
        {{"-am", "0", "2"}, {GroupFile, UserFile, MemberFile}, MemberFile},
        {{"-du", "0"}, {UserFile}},
        {{"-du", "9"}, {UserFile}, "", 3},
        {{"-dg", "0"}, {GroupFile}},
        {{"-ds", "0"}, {ShareFile}},
        {{"-dm", "1", "2"}, {MemberFile}, MemberFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Args));
        WriteRecords(UserFile,
                     std::vector<TUserRec>{User("alice"), Deleted(User("bob")), User("carol")});
        WriteRecords(GroupFile, std::vector<TGroupRec>{Group("staff"), Deleted(Group("old"))});
        WriteRecords(ShareFile, std::vector<TShareRec>{Share("/a", "/a", 0, 1)});
        WriteRecords(MemberFile, std::vector<TMemberRec>{Member(0, 0), Member(2, 1)}, 4);
        std::map<std::string, int> opens;
        const TRunResult r = RunInProcess(c.Args, [&](const std::function<void()>& run) {
            const testing_support::TFileCallSpy spy;
            run();
            opens = spy.Opens();
        });
        EXPECT_EQ(r.ExitCode, c.ExitCode) << r.Err;
        std::map<std::string, int> once;
        for (const std::string& f : c.Files)
            once[f] = 1;
        if (!c.Journaled.empty()) {
            once[c.Journaled + "-journal"] = 1;
            once["."] = 2;
        }
        EXPECT_EQ(opens, once);
    }
}

} // namespace
} // namespace app_test
