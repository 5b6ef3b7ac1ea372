// --dir=DIR and ZARN_DIR, in both programs: the database in another directory, with the
// files named there as opened, and a directory that is not there refused before anything
// is read.

#include "ToolRun.h"

#include <cstdlib>
#include <filesystem>

namespace app_test {
namespace {

namespace fs = std::filesystem;

// ZARN_DIR set for the runs of one test; taken out again afterwards.
class TDirVariable {
public:
    explicit TDirVariable(const std::string& value) { ::setenv("ZARN_DIR", value.c_str(), 1); }
    ~TDirVariable() { ::unsetenv("ZARN_DIR"); }
    TDirVariable(const TDirVariable&) = delete;
    TDirVariable& operator=(const TDirVariable&) = delete;
};

class DirOption : public testing_support::ScratchTest {
protected:
    // A database in db/ (ann, group staff, ann in it) and another, of bob, in other/.
    void SetUp() override {
        fs::create_directory("db");
        fs::create_directory("other");
        WriteRecords("db/" + UserFile, std::vector<TUserRec>{User("ann", "a")});
        WriteRecords("db/" + GroupFile, std::vector<TGroupRec>{Group("staff")});
        WriteRecords("db/" + MemberFile, std::vector<TMemberRec>{Member(0, 0)});
        WriteRecords("other/" + UserFile, std::vector<TUserRec>{User("bob", "b")});
        testing_support::WriteFileText("afile", "x");
    }
};

TEST_F(DirOption, TheDatabaseInTheDirectoryOfTheOptionOrTheVariable) {
    const struct {
        std::vector<std::string> Args;
        std::string Variable; // ZARN_DIR, "" for none
        std::string Listed;   // the user the listing shows
    } cases[] = {
        {{"--dir=db", "-lu"}, "", "ann [0]"},
        {{"-lu", "--dir", "db/"}, "", "ann [0]"},
        {{"-lu"}, "db", "ann [0]"},
        {{"--dir=other", "-lu"}, "db", "bob [0]"}, // the option wins over the variable
        {{"-lu"}, "", "(none)"},                   // without either: the current directory
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Args) + " ZARN_DIR=" + c.Variable);
        const TDirVariable variable(c.Variable); // an empty value counts as none
        const TChildResult r = Zarnacct(c.Args);
        EXPECT_EQ(r.ExitCode, 0) << r.Err;
        const bool listed = r.Out.find(c.Listed + "\r\n") != std::string::npos;
        EXPECT_EQ(listed, c.Listed != "(none)") << r.Out;
    }
    // A change goes there, and only there.
    const TDirVariable variable("db");
    EXPECT_EQ(Zarnacct({"-au", "carl", "pw"}).ExitCode, 0);
    EXPECT_EQ(Zarnacct({"--dir=other", "-am", "0", "0"}).Err, "zarnacct: no group with id 0\r\n");
    EXPECT_EQ(Zarnacct({"-am", "staff", "carl"}).ExitCode, 0);
    EXPECT_EQ(FileBytes("db/" + MemberFile), Images(std::vector{Member(0, 0), Member(1, 0)}));
    EXPECT_FALSE(testing_support::Exists(UserFile));
    EXPECT_FALSE(testing_support::Exists("other/" + MemberFile));
    const TChildResult check = Zarncheck({"--dir=db"});
    EXPECT_EQ(check.Out, "checked 2 users, 1 group, 2 memberships, 0 shares: no findings\n");
    EXPECT_EQ(check.ExitCode, 0);
}

TEST_F(DirOption, ADirectoryThatIsNotThereIsRefusedBeforeAnythingIsRead) {
    const struct {
        std::vector<std::string> Args;
        std::string Variable;
        std::string Err; // after the program's name
    } cases[] = {
        {{"--dir=nowhere", "-au", "x", "pw"}, "", "\"nowhere\" of --dir does not exist"},
        {{"--dir=afile", "-lu"}, "", "\"afile\" of --dir is no directory"},
        {{"--dir=", "-lu"}, "", "\"\" of --dir does not exist"},
        {{"--dir=db/none/", "-lu"}, "", "\"db/none/\" of --dir does not exist"},
        {{"-lu"}, "nowhere", "\"nowhere\" of ZARN_DIR does not exist"},
        {{"--dir=nowhere", "-lu"}, "db", "\"nowhere\" of --dir does not exist"},
        {{"--dir=" + std::string(250, 'd'), "-lu"},
         "",
         "\"" + std::string(250, 'd') + "\" of --dir does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Args) + " ZARN_DIR=" + c.Variable);
        const TDirVariable variable(c.Variable);
        const TChildResult r = Zarnacct(c.Args);
        EXPECT_EQ(r.Out, ""); // refused as a long option is: without the banner
        EXPECT_EQ(r.Err, "zarnacct: " + c.Err + "\r\n");
        EXPECT_EQ(r.ExitCode, 2);
        std::vector<std::string> check; // zarncheck gets the same directory
        for (const std::string& arg : c.Args)
            if (arg.rfind("--dir", 0) == 0) check.push_back(arg);
        const TChildResult z = Zarncheck(check);
        EXPECT_EQ(z.Err, "zarncheck: " + c.Err + "\n");
        EXPECT_EQ(z.ExitCode, 2);
    }
    // A directory whose files' names would be longer than a name can be.
    const std::string deep = std::string(242, 'd'); // with "/zarnduse.log": 255 characters
    fs::create_directory(deep);
    const TChildResult r = Zarnacct({"--dir=" + deep, "-lu"});
    EXPECT_EQ(r.Err, "zarnacct: \"" + deep +
                         "\" of --dir is too long for the names of the files in it\r\n");
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_FALSE(testing_support::Exists(UserFile));
}

// Lines that name a file name it as opened, and a mend runs on the database it was found in.
TEST_F(DirOption, FilesAreNamedAsOpenedAndMendsPointThere) {
    fs::create_directory("db/" + ShareFile);
    const TChildResult r = Zarnacct({"--dir=db", "-ls"});
    EXPECT_EQ(r.Err, "zarnacct: cannot read db/zarnd.sha: Is a directory\r\n");
    EXPECT_EQ(r.ExitCode, 1);
    fs::remove("db/" + ShareFile);

    fs::create_directory("my db");
    WriteRecords("my db/" + GroupFile, std::vector<TGroupRec>{Group("staff")});
    WriteRecords("my db/" + MemberFile, std::vector<TMemberRec>{Member(4, 0)});
    const TDirVariable variable("my db");
    const TChildResult check = Zarncheck({});
    EXPECT_NE(check.Out.find("my db/zarnd.mem: record 0 (user 4, group 0): user 4 has no record\n"
                             "  mend: zarnacct --dir='my db' -dm 0 4\n"),
              std::string::npos)
        << check.Out;
    EXPECT_EQ(Zarnacct({"--dir=my db", "-dm", "0", "4"}).ExitCode, 0);
    EXPECT_EQ(FileBytes("my db/" + MemberFile), Bytes());
}

} // namespace
} // namespace app_test
