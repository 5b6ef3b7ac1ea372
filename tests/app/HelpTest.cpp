// -h, --help and --version answer by GNU convention: on standard output, without the banner,
// exit 0, nothing read or created; the bare command line and an unknown one-letter option
// still show the legacy usage after the banner.

#include "ToolRun.h"

#include <filesystem>

namespace app_test {
namespace {

class Help : public testing_support::ScratchTest {};

TEST_F(Help, HelpAndVersionComeWithoutTheBannerAndTouchNothing) {
    const struct {
        std::vector<std::string> Args;
        bool Help; // else the version
    } cases[] = {
        {{"--help"}, true},        {{"-h"}, true},         {{"/H"}, true},
        {{"-lu", "--help"}, true}, {{"--version"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Args));
        const TChildResult r = Zarnacct(c.Args);
        EXPECT_EQ(r.Err, "");
        EXPECT_EQ(r.ExitCode, 0);
        if (c.Help) {
            EXPECT_EQ(r.Out.substr(0, Usage.size()), Usage);
            for (const char* part :
                 {"--wait=SECONDS", "--dir=DIR", "--password-stdin", "--set-password",
                  "--backup=DIR", "--format=tsv|json", "--charset=utf-8", "--batch=FILE",
                  "and the rights it would grant and take", "Exit codes:", "    3   nothing there"})
                EXPECT_NE(r.Out.find(part), std::string::npos) << part;
        } else {
            EXPECT_EQ(r.Out, Lines({"zarnacct 0.25"}));
        }
    }
    EXPECT_TRUE(std::filesystem::is_empty("."));
}

TEST_F(Help, AnUnknownLongOptionIsRefusedBeforeAnythingRuns) {
    const TChildResult r = Zarnacct({"--force", "-au", "bob", "pw"});
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(r.Err, Lines({"zarnacct: unknown option \"--force\""}));
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_TRUE(std::filesystem::is_empty("."));
}

} // namespace
} // namespace app_test
