// Copies of the tool that write at the same moment, as real processes: each change searches
// and writes under one hold of its file, so none is lost, none takes another's record, and
// a name added twice at once stands once. Readers beside them never see a change half done.

#include "ToolRun.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <thread>
#include <unistd.h>

namespace app_test {
namespace {

using testing_support::TChild;

// Adds nothing to the scratch fixture but the suite name. The tests share no state through it:
// each lays the files it needs, runs the tool, and then judges the outcome from the exit codes,
// the printed text and the raw records left on disk.
class RacingWriters : public testing_support::ScratchTest {};

// Starts one tool per argument list, all waiting on one pipe, lets them go together, and
// collects how each ended.
std::vector<TChildResult> RunTogether(const std::vector<std::vector<std::string>>& runs) {
    // Both ends are close-on-exec, so a raw pipe end is not carried past an exec by accident; the
    // read end is handed to the children through options.Gate.
    int gate[2];
    if (::pipe2(gate, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    TChildOptions options;
    options.Gate = gate[0];
    std::vector<std::unique_ptr<TChild>> children;
    for (const auto& args : runs)
        children.push_back(std::make_unique<TChild>(ZARNACCT_BIN, args, options));
    // One byte for each child, so a child that takes one leaves the others theirs: 16 runs get 16
    // bytes.
    const std::string go(runs.size(), 'g');
    // Written only after every child has been started, otherwise the first ones would run ahead
    // and not race. The parent still holds the read end here, so the write cannot fail for want of
    // a reader.
    const ssize_t n = ::write(gate[1], go.data(), go.size());
    ::close(gate[0]);
    ::close(gate[1]);
    std::vector<TChildResult> results;
    // A short write gives an empty result, which callers catch by comparing the count with their
    // number of runs before they index it.
    if (n != static_cast<ssize_t>(go.size())) return results;
    // Collected in the order of starting, not of ending, so results[i] belongs to runs[i].
    for (auto& child : children)
        results.push_back(child->Finish());
    return results;
}

// A record's position in the returned vector is its user id. The division rounds down, so an
// incomplete record at the end of the file would be left out. The bytes are copied because a byte
// buffer need not be aligned for the record type.
std::vector<TUserRec> UsersIn(const Bytes& file) {
    std::vector<TUserRec> users(file.size() / sizeof(TUserRec));
    std::memcpy(users.data(), file.data(), users.size() * sizeof(TUserRec));
    return users;
}

// The id in "User written in with new userid: N" or "... free userid: N (...)", or -1.
std::int32_t PlacedId(const std::string& out, const std::string& how) {
    // The parameter how picks the message: "in with new" for an appended record, "with free" for a
    // reused one. The whole start of the output must match, banner included. The number is read up
    // to the first character that is not a digit, so "userid: 3 (...)" gives 3.
    const std::string lead = Banner + "User written " + how + " userid: ";
    if (out.compare(0, lead.size(), lead) != 0) return -1;
    return std::stoi(out.substr(lead.size()));
}

// No user file is laid first, so the sixteen adds must fill ids 0 to 15 in whatever order they win
// the file. The record at the id a run reports must hold that run's name, which fails if two runs
// chose the same place.
TEST_F(RacingWriters, SixteenNewUsersAtOnceAllGetTheirOwnRecord) {
    std::vector<std::vector<std::string>> runs;
    for (int i = 0; i < 16; ++i)
        runs.push_back({"-au", "user" + std::to_string(i), "pw" + std::to_string(i)});
    const std::vector<TChildResult> results = RunTogether(runs);
    ASSERT_EQ(results.size(), 16u);
    const std::vector<TUserRec> users = UsersIn(FileBytes(UserFile));
    ASSERT_EQ(users.size(), 16u) << "a user was lost or written twice";
    std::set<std::int32_t> ids;
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(runs[static_cast<std::size_t>(i)][1]);
        EXPECT_EQ(results[static_cast<std::size_t>(i)].ExitCode, 0);
        const std::int32_t id = PlacedId(results[static_cast<std::size_t>(i)].Out, "in with new");
        // Must stop the test on failure, since id is the index into users just below.
        ASSERT_TRUE(id >= 0 && id < 16) << results[static_cast<std::size_t>(i)].Out;
        ids.insert(id);
        EXPECT_EQ(users[static_cast<std::size_t>(id)].UserName,
                  runs[static_cast<std::size_t>(i)][1]);
    }
    // Sixteen different ids within 0 to 15 means that each id was given out once.
    EXPECT_EQ(ids.size(), 16u);
}

TEST_F(RacingWriters, TheSameNewNameTwiceAtOnceStandsOnce) {
    // Enough users that a search takes a while: two searches would overlap.
    WriteRecords(UserFile, std::vector<TUserRec>(2000, User("someone")));
    // Each round adds exactly one record to the 2000 laid above. Round 0 expects id 2000 and 2001
    // records afterwards; round 7 expects id 2007 and 2008 records.
    for (int round = 0; round < 8; ++round) {
        const std::string name = "new" + std::to_string(round);
        SCOPED_TRACE(name);
        const std::vector<TChildResult> results =
            RunTogether({{"-au", name, "one"}, {"-au", name, "two"}});
        ASSERT_EQ(results.size(), 2u);
        // Which of the two runs comes first is open, so the messages are compared without order. A
        // multiset keeps equal texts apart, so two appends or two updates would not match the
        // expected pair.
        std::multiset<std::string> messages;
        for (const TChildResult& r : results) {
            EXPECT_EQ(r.ExitCode, 0);
            messages.insert(r.Out);
        }
        const std::string appended =
            Banner + Lines({"User written in with new userid: " + std::to_string(2000 + round)});
        EXPECT_EQ(messages,
                  (std::multiset<std::string>{appended, Banner + Lines({"User updated"})}));
        const std::vector<TUserRec> users = UsersIn(FileBytes(UserFile));
        ASSERT_EQ(users.size(), static_cast<std::size_t>(2001 + round));
        // The later one replaced the earlier one's record: one password of the two stands.
        const TUserRec& added = users.back();
        EXPECT_EQ(added.UserName, name);
        EXPECT_TRUE(added.Password == "one" || added.Password == "two");
    }
}

// How many adds find a freed record depends on the timing, so the test takes each add's word for
// where it went and checks the file against that. A delete cannot hit a new user: id i is only
// free for reuse after its single delete has run, and appended users get ids from 8 up, which no
// run deletes.
TEST_F(RacingWriters, AddsThatReuseFreedRecordsAndTheDeletesThatFreeThemKeepEachOther) {
    std::vector<TUserRec> old;
    for (int i = 0; i < 8; ++i)
        old.push_back(User("old" + std::to_string(i), "o"));
    WriteRecords(UserFile, old);
    std::vector<std::vector<std::string>> runs;
    for (int i = 0; i < 8; ++i) {
        runs.push_back({"-du", std::to_string(i)});
        runs.push_back({"-au", "new" + std::to_string(i), "n"});
    }
    const std::vector<TChildResult> results = RunTogether(runs);
    ASSERT_EQ(results.size(), 16u);
    const std::vector<TUserRec> users = UsersIn(FileBytes(UserFile));
    std::map<std::int32_t, std::string> placed; // id -> the new user that says it is there
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const TChildResult& r = results[i];
        SCOPED_TRACE(::testing::PrintToString(runs[i]));
        EXPECT_EQ(r.ExitCode, 0);
        if (runs[i][0] == "-du") {
            EXPECT_EQ(r.Err, "");
            EXPECT_EQ(r.Out, Banner);
            continue;
        }
        // The output starts with at most one of the two messages, so at least one of reused and
        // appended is -1.
        const std::int32_t reused = PlacedId(r.Out, "with free");
        // A reused id is said on standard error too.
        EXPECT_EQ(r.Err, reused < 0 ? ""
                                    : "zarnacct: " + runs[i][1] + " (id " + std::to_string(reused) +
                                          ") takes over 0 memberships and 0 shares of the "
                                          "deleted user " +
                                          std::to_string(reused) + "\r\n");
        const std::int32_t appended = PlacedId(r.Out, "in with new");
        const std::int32_t id = reused >= 0 ? reused : appended;
        ASSERT_GE(id, 0) << r.Out;
        // Only ids 0 to 7 are ever freed, so a reused id outside that range would be a record that
        // was not free.
        EXPECT_TRUE(reused < 0 || reused < 8) << r.Out;
        EXPECT_TRUE(placed.emplace(id, runs[i][1]).second) << "two users placed at " << id;
    }
    // Ids from 8 up lie past the old records, so each stands for one record of growth. If three
    // adds found nothing free, the file must hold 11 records and three of the first eight must
    // still be deleted ones.
    const auto appended =
        std::count_if(placed.begin(), placed.end(), [](const auto& p) { return p.first >= 8; });
    ASSERT_EQ(users.size(), 8u + static_cast<std::size_t>(appended));
    for (std::size_t id = 0; id < users.size(); ++id) {
        SCOPED_TRACE("record " + std::to_string(id));
        const auto p = placed.find(static_cast<std::int32_t>(id));
        if (p != placed.end()) {
            // Compares whole record images rather than names, so anything left over from the old
            // user in a reused record shows up.
            EXPECT_EQ(testing_support::ImageOf(users[id]),
                      testing_support::ImageOf(User(p->second, "n")));
        } else {
            // Stops the test before old[id] is read, as old has only eight entries.
            ASSERT_LT(id, 8u) << "a record that no one placed";
            EXPECT_EQ(testing_support::ImageOf(users[id]),
                      testing_support::ImageOf(Deleted(old[id])));
        }
    }
}

// ---- Writers beside readers ----

// Why a listing is not whole and well formed, or "" when it is: the header complete, then
// lines each ended by CR LF, each of the form that WellFormed(line, n) accepts for the nth.
std::string TornListing(const std::string& out, const std::string& header,
                        const std::function<bool(const std::string&, std::size_t)>& wellFormed) {
    // An output shorter than banner and header also compares unequal, so the offset computed next
    // lies within the text.
    if (out.compare(0, Banner.size() + header.size(), Banner + header) != 0)
        return "header incomplete";
    std::size_t at = Banner.size() + header.size(), n = 0;
    for (; at < out.size(); ++n) {
        const std::size_t end = out.find("\r\n", at);
        if (end == std::string::npos) return "a line without its end";
        const std::string line = out.substr(at, end - at);
        if (!wellFormed(line, n)) return "line \"" + line + "\"";
        at = end + 2;
    }
    return wellFormed("", n) ? "" : "cut short";
}

// Returns "" for a good listing, else the reason. A run that failed or wrote to standard error is
// reported before its text is looked at. Any command other than -lu and -lg is judged as a share
// listing, whose path pattern fits only paths such as /w3/s1.
std::string Torn(const std::string& command, const TChildResult& r) {
    if (r.ExitCode != 0 || !r.Err.empty())
        return "exit code " + std::to_string(r.ExitCode) + " " + r.Err;
    // Built once, on the first call, and only read afterwards, so the reader threads can share
    // them.
    static const std::regex user(R"(\w+ \[\d+\])"), member(R"(  -> \w+ \[\d+\])");
    // A share is five lines; the listing may end only before the next.
    static const std::regex share[] = {
        std::regex(""), std::regex(R"(shareid\.\.: \d+)"), std::regex(R"(localpath: /w\d+/s\d+)"),
        std::regex(R"(ftppath\.\.: /s)"), std::regex(R"(access\.\.\.: rwx------------ \S+ \S+)")};
    if (command == "-lu")
        return TornListing(
            r.Out, Lines({"User listing:", "", "username [id]", "  in groups", "-------------"}),
            [](const std::string& line, std::size_t) {
                return line.empty() || std::regex_match(line, user) ||
                       std::regex_match(line, member);
            });
    if (command == "-lg")
        return TornListing(r.Out, Lines({"Group listing:", "", "groupname [id]", "--------------"}),
                           [](const std::string& line, std::size_t) {
                               // A group line has the same form as a user line, a name and an id
                               // in brackets, so the same pattern serves.
                               return line.empty() || std::regex_match(line, user);
                           });
    return TornListing(r.Out, Lines({"Share listing:"}),
                       [](const std::string& line, std::size_t n) {
                           // The line number modulo 5 selects the pattern, so a missing or extra
                           // line shifts all that follow and is noticed.
                           return std::regex_match(line, share[n % 5]);
                       });
}

// Eight writers of 25 mixed changes each (add a user, a group, a share, a membership, and
// replace the user again) beside two readers listing all the while.
TEST_F(RacingWriters, WritersBesideReadersLoseNothingAndShowNothingHalfDone) {
    WriteRecords(UserFile, std::vector<TUserRec>{User("root")}); // the owner of the shares
    WriteRecords(GroupFile, std::vector<TGroupRec>{Group("staff")});
    constexpr int Writers = 8, Rounds = 5; // 5 changes a round
    // One list per thread, sized before any thread starts: 0 to 7 for the writers, 8 and 9 for the
    // readers. No two threads touch the same list, so no lock is needed, and the main thread
    // reports the contents after the joins.
    std::vector<std::vector<std::string>> problems(Writers + 2);
    std::atomic<int> writing = Writers;
    std::vector<std::thread> threads;
    for (int w = 0; w < Writers; ++w) {
        // The writer's number is captured by value because the loop goes on changing w; the rest
        // is captured by reference and outlives the threads, which are joined below.
        threads.emplace_back([&, w] {
            // The text "append" is a marker, not expected output: an appended id depends on the
            // other writers, so only the form of the message is checked. Any other value must
            // equal the output after the banner exactly.
            auto check = [&](const std::vector<std::string>& args, const std::string& out) {
                const TChildResult r = Zarnacct(args);
                const bool appended = PlacedId(r.Out, "in with new") >= 0 && out == "append";
                if (r.ExitCode != 0 || !r.Err.empty() || (!appended && r.Out != Banner + out))
                    problems[static_cast<std::size_t>(w)].push_back(
                        ::testing::PrintToString(args) + ": " + std::to_string(r.ExitCode) + " " +
                        r.Out.substr(std::min(r.Out.size(), Banner.size())) + r.Err);
            };
            const std::string me = "w" + std::to_string(w);
            // The order within a round matters: the membership needs the user added first, and the
            // second -au must find that user to answer "User updated". It leaves password "b" plus
            // the round, which the final check looks for.
            for (int j = 0; j < Rounds; ++j) {
                const std::string n = std::to_string(j);
                check({"-au", me + "u" + n, "a" + n}, "append");
                check({"-ag", me + "g" + n}, "append");
                check({"-as", "--", "/" + me + "/s" + n, "/s", "rwx", "0", "0"}, "");
                check({"-am", "staff", me + "u" + n}, "");
                check({"-au", me + "u" + n, "b" + n}, Lines({"User updated"}));
            }
            --writing;
        });
    }
    for (int k = 0; k < 2; ++k) {
        threads.emplace_back([&, k] {
            const char* commands[] = {"-lu", "-lg", "-ls"};
            int i = 0;
            // Lists at least once, even if the writers are done before this thread gets going.
            // Adding k starts the two readers on different commands, -lu and -lg.
            do {
                const std::string command = commands[(i++ + k) % 3];
                const std::string torn = Torn(command, Zarnacct({command}));
                if (!torn.empty())
                    problems[static_cast<std::size_t>(Writers + k)].push_back(command + ": " +
                                                                              torn);
            } while (writing > 0);
        });
    }
    // Everything below reads the problem lists and the files without any locking, which is only
    // right once all threads have ended.
    for (std::thread& t : threads)
        t.join();
    for (const auto& list : problems)
        for (const std::string& p : list)
            ADD_FAILURE() << p;

    // Every record once: users by name with their last password, groups by name, shares by
    // path, memberships by pair.
    std::map<std::string, std::string> users;
    std::map<std::string, std::int32_t> ids;
    for (const TUserRec& u : UsersIn(FileBytes(UserFile))) {
        EXPECT_TRUE(users.emplace(u.UserName.Str(), u.Password.Str()).second) << u.UserName.Str();
        // The size is taken before the insertion, so it equals the record's position as long as
        // names are unique, which the line above checks: root gets 0, the next user 1.
        ids.emplace(u.UserName.Str(), static_cast<std::int32_t>(ids.size()));
    }
    const Bytes groupFile = FileBytes(GroupFile), shareFile = FileBytes(ShareFile),
                memberFile = FileBytes(MemberFile);
    std::set<std::string> groups, shares;
    std::set<std::int32_t> members;
    for (std::size_t at = 0; at + sizeof(TGroupRec) <= groupFile.size(); at += sizeof(TGroupRec)) {
        TGroupRec g;
        std::memcpy(&g, groupFile.data() + at, sizeof g);
        EXPECT_TRUE(groups.insert(g.GroupName.Str()).second) << g.GroupName.Str();
    }
    for (std::size_t at = 0; at + sizeof(TShareRec) <= shareFile.size(); at += sizeof(TShareRec)) {
        TShareRec s;
        std::memcpy(&s, shareFile.data() + at, sizeof s);
        EXPECT_TRUE(shares.insert(s.LocalPath.Str()).second) << s.LocalPath.Str();
    }
    for (std::size_t at = 0; at + sizeof(TMemberRec) <= memberFile.size();
         at += sizeof(TMemberRec)) {
        TMemberRec m;
        std::memcpy(&m, memberFile.data() + at, sizeof m);
        // Group 0 is staff, the one record laid before the writers began. With the group fixed,
        // the user id alone identifies a pair.
        EXPECT_EQ(m.GroupId, 0);
        EXPECT_TRUE(members.insert(m.UserId).second) << m.UserId;
    }
    // Eight writers with five rounds give 40 of each kind; users and groups have one more for root
    // and staff.
    EXPECT_EQ(users.size(), std::size_t(Writers * Rounds + 1));
    EXPECT_EQ(groups.size(), std::size_t(Writers * Rounds + 1));
    EXPECT_EQ(shares.size(), std::size_t(Writers * Rounds));
    EXPECT_EQ(members.size(), std::size_t(Writers * Rounds));
    for (int w = 0; w < Writers; ++w)
        for (int j = 0; j < Rounds; ++j) {
            const std::string me = "w" + std::to_string(w), n = std::to_string(j);
            // A lost user would yield an empty password here and so fail the comparison.
            EXPECT_EQ(users[me + "u" + n], "b" + n) << me << "u" << n;
            EXPECT_TRUE(groups.count(me + "g" + n)) << me << "g" << n;
            EXPECT_TRUE(shares.count("/" + me + "/s" + n)) << me << "/s" << n;
            // Goes through the name because the id a user received depends on how the writers
            // interleaved.
            EXPECT_TRUE(members.count(ids[me + "u" + n])) << me << "u" << n;
        }
}

// Batches that each add a group, two users in it and a share, beside single adds and a
// reader, all at once: every batch is whole, none is lost, no listing is torn.
TEST_F(RacingWriters, BatchesBesideSingleCommandsAreEachWhole) {
    WriteRecords(UserFile, std::vector<TUserRec>{User("root")});
    constexpr int Batches = 8;
    std::vector<std::vector<std::string>> runs;
    for (int b = 0; b < Batches; ++b) {
        const std::string n = std::to_string(b);
        const std::string file = "batch" + n;
        // Later lines use names that earlier lines of the same batch create. Batch 3 adds g3, a3
        // and b3, puts both users into g3, and then adds share /s3 with a3 and g3.
        testing_support::WriteFileText(file, "-ag g" + n + "\n-au a" + n + " pw\n-au b" + n +
                                                 " pw\n-am g" + n + " a" + n + "\n-am g" + n +
                                                 " b" + n + "\n-as -- /s" + n + " /s" + n +
                                                 " rwx a" + n + " g" + n + "\n");
        // Replaces whatever mode the umask gave with reading and writing for the owner only.
        std::filesystem::permissions(file, std::filesystem::perms::owner_read |
                                               std::filesystem::perms::owner_write);
        runs.push_back({"--batch", file});
        runs.push_back({"-au", "single" + n, "pw"});
    }
    // Readers list all the while: no listing shows a batch half written into a file.
    std::atomic<bool> writing = true;
    std::vector<std::string> torn;
    std::thread reader([&] {
        int i = 0;
        do {
            // Leaves out -ls because Torn expects share paths like /w0/s0, while the batches add
            // paths like /s0.
            const std::string command = i++ % 2 == 0 ? "-lu" : "-lg";
            const std::string t = Torn(command, Zarnacct({command}));
            if (!t.empty()) torn.push_back(command + ": " + t);
        } while (writing);
    });
    const std::vector<TChildResult> results = RunTogether(runs);
    // RunTogether has waited for every run by now. The reader has to be stopped and joined before
    // the first ASSERT below, since leaving the function with a joinable thread would end the
    // program; after the join its list can be read without a lock.
    writing = false;
    reader.join();
    for (const std::string& t : torn)
        ADD_FAILURE() << t;
    ASSERT_EQ(results.size(), runs.size());
    for (std::size_t i = 0; i < results.size(); ++i) {
        SCOPED_TRACE(::testing::PrintToString(runs[i]));
        EXPECT_EQ(results[i].ExitCode, 0) << results[i].Err;
    }
    // Each batch's users, group, memberships and share are all there, and name each other.
    std::map<std::string, std::int32_t> users, groups;
    const std::vector<TUserRec> userRecs = UsersIn(FileBytes(UserFile));
    for (std::size_t u = 0; u < userRecs.size(); ++u)
        users[userRecs[u].UserName.Str()] = static_cast<std::int32_t>(u);
    const Bytes groupFile = FileBytes(GroupFile), memberFile = FileBytes(MemberFile),
                shareFile = FileBytes(ShareFile);
    for (std::size_t at = 0; at + sizeof(TGroupRec) <= groupFile.size(); at += sizeof(TGroupRec)) {
        TGroupRec g;
        std::memcpy(&g, groupFile.data() + at, sizeof g);
        // The id is the record's position: the offset divided by the record size.
        groups[g.GroupName.Str()] = static_cast<std::int32_t>(at / sizeof(TGroupRec));
    }
    std::set<std::pair<std::int32_t, std::int32_t>> pairs;
    for (std::size_t at = 0; at + sizeof(TMemberRec) <= memberFile.size();
         at += sizeof(TMemberRec)) {
        TMemberRec m;
        std::memcpy(&m, memberFile.data() + at, sizeof m);
        EXPECT_TRUE(pairs.emplace(m.GroupId, m.UserId).second);
    }
    // Root, two users from each of the 8 batches and 8 single adds make 25; the batches bring 16
    // memberships and 8 shares.
    EXPECT_EQ(users.size(), std::size_t(1 + 3 * Batches));
    EXPECT_EQ(pairs.size(), std::size_t(2 * Batches));
    EXPECT_EQ(shareFile.size(), Batches * sizeof(TShareRec));
    for (int b = 0; b < Batches; ++b) {
        const std::string n = std::to_string(b);
        // Checked first because the subscripts below would insert a missing name with id 0, and
        // the pair would then be looked up for the wrong record.
        ASSERT_TRUE(groups.count("g" + n) && users.count("a" + n) && users.count("b" + n)) << n;
        EXPECT_TRUE(pairs.count({groups["g" + n], users["a" + n]})) << n;
        EXPECT_TRUE(pairs.count({groups["g" + n], users["b" + n]})) << n;
    }
    // Removing this journal is what commits a batch, so none may remain once all batches have
    // ended.
    EXPECT_FALSE(testing_support::Exists("zarnd-batch-journal"));
}

} // namespace
} // namespace app_test
