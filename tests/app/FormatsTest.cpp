// The listings for programs end to end: --format=tsv and --format=json beside the text form
// on one database of odd names and paths, read back by Python's json and csv modules; and
// --charset=utf-8, which takes a name from that output back to the same record.

#include "ToolRun.h"
#include "helpers/DbFiles.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace app_test {
namespace {

const std::string Agree = std::string(TEST_SOURCE_DIR) + "/app/formats_agree.py";

// The same listing in the three forms.
struct TForms {
    TChildResult Text, Tsv, Json;
};

TForms AllForms(const std::vector<std::string>& args, const std::string& program = ZARNACCT_BIN) {
    const auto with = [&](const std::string& option) {
        std::vector<std::string> all = {option};
        all.insert(all.end(), args.begin(), args.end());
        return testing_support::RunChild(program, all);
    };
    return {testing_support::RunChild(program, args), with("--format=tsv"), with("--format=json")};
}

// What formats_agree.py says of the three forms (Text without the banner).
std::string Agreement(const std::string& kind, const std::string& text, const TForms& forms) {
    testing_support::WriteFileText("text.out", text);
    testing_support::WriteFileText("tsv.out", forms.Tsv.Out);
    testing_support::WriteFileText("json.out", forms.Json.Out);
    const TChildResult r =
        testing_support::RunChild(PYTHON3_BIN, {Agree, kind, "text.out", "tsv.out", "json.out"});
    return r.Out + r.Err;
}

TUserRec WithStats(TUserRec u, std::int32_t upFiles, std::int32_t downKB, std::uint8_t ratioMode,
                   std::int32_t ratioValue) {
    u.UpFiles = upFiles;
    u.DownKB = downKB;
    u.RatioMode = ratioMode;
    u.RatioValue = ratioValue;
    return u;
}

// Names and paths with blanks, tabs, quotes, backslashes, commas, line ends, control
// characters and bytes 0x80-0xFF; deleted records, records that name none, and a partial
// record at the end of every file.
const std::string Nordic = "\x86\x9b\xe1\xff"; // å ø ß and the no-break space
const std::string NordicUtf8 = "\xC3\xA5\xC3\xB8\xC3\x9F\xC2\xA0";
const std::string LongPath = "/" + std::string(254, '\x9d'); // "/" and 254 of Ø

std::string LongPathUtf8() {
    std::string path = "/";
    for (int k = 0; k < 254; ++k)
        path += "\xC3\x98";
    return path;
}

class Formats : public testing_support::ScratchTest {
protected:
    void SetUp() override {
        WriteRecords(UserFile,
                     std::vector<TUserRec>{
                         WithStats(User("alice"), 3, 40, 0, 5),
                         Deleted(User("bob")),
                         User("tab\tx"),
                         WithStats(User("q\"u\\o"), 0, 0, 1, 2),
                         WithStats(User("bl ank"), 0, 0, 2, 3),
                         User(Nordic),
                         User("c,d"),
                         User("cr\r\nlf"),
                         User("\x01\x7f"),
                         User(""),
                         User("bob"),
                     },
                     100);
        WriteRecords(GroupFile,
                     std::vector<TGroupRec>{Group("staff"), Deleted(Group("old")), Group("a,b"),
                                            Group("g\\\"\x9d"), Group(""), Group("t\tb")},
                     17);
        WriteRecords(MemberFile,
                     std::vector<TMemberRec>{Member(0, 0), Member(0, 1), Member(0, 2), Member(0, 3),
                                             Member(0, 4), Member(0, 5), Member(2, 2), Member(5, 3),
                                             Member(5, 99), Member(99, 0), Member(10, 0),
                                             Member(0, 2)},
                     5);
        WriteRecords(ShareFile,
                     std::vector<TShareRec>{
                         Share("/srv/pub", "/pub", 0, 0, 0x1F, AccessRead, AccessRead),
                         Deleted(Share("/srv/gone", "/gone", 0, 0)),
                         Share("/srv/old", "/old", 1, 1, 0xFF, 0, 0),
                         Share("/srv/lost", "/lost", 99, -1, 0, 0, 0),
                         Share(LongPath, "/l\tong " + Nordic, 5, 3, AccessWrite, 0, 0),
                     },
                     3);
    }
};

TEST_F(Formats, EveryListingAgreesWithItsTextForm) {
    const struct {
        std::vector<std::string> Args;
        std::string Kind;
        std::size_t Records;
        int ExitCode = 0;
    } cases[] = {
        {{"-lu"}, "lu", 10},
        {{"-lg"}, "lg", 5},
        {{"-ls"}, "ls", 4},
        {{"-lu", "alice"}, "lu-name", 1},
        {{"-lu", "q\"u\\o"}, "lu-name", 1},
        {{"-lu", "bl ank"}, "lu-name", 1},
        {{"-lu", Nordic}, "lu-name", 1},
        {{"-lu", "bob"}, "lu-name", 1, 3}, // the first bob is deleted
        {{"-lu", "nobody"}, "lu-name", 0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Args));
        const TForms forms = AllForms(c.Args);
        ASSERT_EQ(forms.Text.Out.substr(0, Banner.size()), Banner);
        for (const TChildResult* r : {&forms.Tsv, &forms.Json}) {
            EXPECT_EQ(r->ExitCode, c.ExitCode);
            EXPECT_EQ(r->Err, forms.Text.Err);
        }
        EXPECT_EQ(forms.Text.ExitCode, c.ExitCode);
        EXPECT_EQ(Agreement(c.Kind, forms.Text.Out.substr(Banner.size()), forms),
                  std::to_string(c.Records) + " records agree\n");
    }
}

TEST_F(Formats, EscapesAndValuesAsTheyComeOut) {
    const struct {
        std::vector<std::string> Args;
        std::string Out;
    } cases[] = {
        {{"--format=tsv", "-lg"},
         "id\tname\n0\tstaff\n2\ta,b\n3\tg\\\\\"\xC3\x98\n4\t\n5\tt\\tb\n"},
        {{"--format=json", "-lg"},
         "{\"format\":1,\"groups\":[\n{\"id\":0,\"name\":\"staff\"},\n"
         "{\"id\":2,\"name\":\"a,b\"},\n"
         "{\"id\":3,\"name\":\"g\\\\\\\"\xC3\x98\"},\n"
         "{\"id\":4,\"name\":\"\"},\n"
         "{\"id\":5,\"name\":\"t\\u0009b\"}\n]}\n"},
        // Every membership once, in a deleted group too; in a list a comma is escaped.
        {{"--format=tsv", "-lu", "alice"},
         "id\tname\tdeleted\tup_files\tup_kb\tdown_files\tdown_kb\tratio\tratio_mode\t"
         "ratio_value\tgroups\tgroup_ids\n"
         "0\talice\tfalse\t3\t0\t0\t40\tfiles\t0\t5\tstaff,old,a\\,b,g\\\\\"\xC3\x98,,t\\tb\t"
         "0,1,2,3,4,5\n"},
        {{"--format=json", "-lu", "bl ank"},
         "{\"format\":1,\"user\":{\"id\":4,\"name\":\"bl ank\",\"deleted\":false,\"up_files\":0,"
         "\"up_kb\":0,\"down_files\":0,\"down_kb\":0,\"ratio\":null,\"ratio_mode\":2,"
         "\"ratio_value\":3,\"groups\":[],\"group_ids\":[]}}\n"},
        {{"--format=json", "-lu", "bob"},
         "{\"format\":1,\"user\":{\"id\":1,\"name\":\"bob\",\"deleted\":true,\"up_files\":null,"
         "\"up_kb\":null,\"down_files\":null,\"down_kb\":null,\"ratio\":null,\"ratio_mode\":null,"
         "\"ratio_value\":null,\"groups\":null,\"group_ids\":null}}\n"},
        {{"--format=tsv", "-lu", "nobody"},
         "id\tname\tdeleted\tup_files\tup_kb\tdown_files\tdown_kb\tratio\tratio_mode\t"
         "ratio_value\tgroups\tgroup_ids\n"},
        {{"--format=json", "-lu", "nobody"}, "{\"format\":1,\"user\":null}\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Args));
        EXPECT_EQ(Zarnacct(c.Args).Out, c.Out);
    }
    // The share whose owner and group name no record, and the long path, whole.
    const std::string shares = Zarnacct({"--format=tsv", "-ls"}).Out;
    EXPECT_NE(shares.find("\n3\t/srv/lost\t/lost\t-----\t-----\t-----\t99\t\\N\t-1\t\\N\n"),
              std::string::npos)
        << shares;
    EXPECT_NE(shares.find("\n4\t" + LongPathUtf8() + "\t/l\\tong " + NordicUtf8 + "\t"),
              std::string::npos)
        << shares;
}

TEST_F(Formats, RefusalsAreTheTextFormsAndUnknownValuesAreRefused) {
    const struct {
        std::vector<std::string> Args;
        std::string Err;
        int ExitCode;
    } cases[] = {
        {{"--format=xml", "-lu"},
         "zarnacct: \"xml\" is no format for \"--format\" (text, tsv or json)\r\n",
         2},
        {{"--format=JSON", "-lu"},
         "zarnacct: \"JSON\" is no format for \"--format\" (text, tsv or json)\r\n",
         2},
        {{"--format=json", "-au", "zed", "pw"},
         "zarnacct: --format applies to the listings -lu, -lg and -ls only\r\n",
         2},
        {{"--format=tsv"},
         "zarnacct: --format applies to the listings -lu, -lg and -ls only\r\n",
         2},
        {{"--format=json", "-lu", "a", "b"},
         "zarnacct: -lu takes at most 1 parameter, 2 were given\r\n",
         2},
        {{"--format", "json", "-lg", "x"}, "zarnacct: -lg takes no parameters, 1 was given\r\n", 2},
    };
    const testing_support::TDbImage before = testing_support::ReadDbFiles();
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Args));
        const TChildResult r = Zarnacct(c.Args);
        EXPECT_EQ(r.Out, "");
        EXPECT_EQ(r.Err, c.Err);
        EXPECT_EQ(r.ExitCode, c.ExitCode);
    }
    EXPECT_EQ(testing_support::DbDifference(before, testing_support::ReadDbFiles()), "");
    // --format=text is the text form, banner and all.
    EXPECT_EQ(Zarnacct({"--format=text", "-lg"}).Out, Zarnacct({"-lg"}).Out);
    // A file that cannot be read: nothing on standard output, as in the text form.
    std::filesystem::remove(GroupFile);
    std::filesystem::create_directory(GroupFile);
    const TForms forms = AllForms({"-lg"});
    for (const TChildResult* r : {&forms.Tsv, &forms.Json}) {
        EXPECT_EQ(r->Out, "");
        EXPECT_EQ(r->Err, forms.Text.Err);
        EXPECT_EQ(r->ExitCode, 1);
    }
}

// Every name of a JSON listing that a command line can carry (not empty, no control
// character, which separates parameters), with its id, as Python's json module reads it: in
// UTF-8.
std::vector<std::pair<std::int32_t, std::string>> NamesOf(const std::string& json,
                                                          const std::string& key) {
    testing_support::WriteFileText("names.json", json);
    const std::string script =
        "import json, sys\n"
        "for r in json.load(open('names.json', encoding='utf-8'))[sys.argv[1]]:\n"
        "    print(r['id'], r['name'].encode('utf-8').hex())\n";
    const TChildResult r = testing_support::RunChild(PYTHON3_BIN, {"-c", script, key});
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    std::vector<std::pair<std::int32_t, std::string>> names;
    std::istringstream in(r.Out);
    for (std::string line; std::getline(in, line);) {
        const std::size_t blank = line.find(' ');
        std::string name;
        for (std::size_t k = blank + 1; k + 1 < line.size(); k += 2)
            name.push_back(static_cast<char>(std::stoi(line.substr(k, 2), nullptr, 16)));
        if (!name.empty() &&
            std::none_of(name.begin(), name.end(), [](char c) { return c > 0 && c < 32; }))
            names.emplace_back(std::stoi(line.substr(0, blank)), name);
    }
    return names;
}

TEST_F(Formats, CharsetUtf8TakesEveryNameOfTheJsonOutputBack) {
    const auto users = NamesOf(Zarnacct({"--format=json", "-lu"}).Out, "users");
    ASSERT_EQ(users.size(), 6u); // alice, q"u\o, bl ank, the Nordic one, c,d, bob
    for (const auto& [id, name] : users) {
        SCOPED_TRACE(name);
        const TChildResult r = Zarnacct({"--charset=utf-8", "--format=tsv", "-lu", "--", name});
        // The name finds the first record of the name: the first bob is deleted.
        const bool secondBob = name == "bob";
        EXPECT_EQ(r.ExitCode, secondBob ? 3 : 0) << r.Err;
        const std::string row = r.Out.substr(r.Out.find('\n') + 1);
        EXPECT_EQ(row.substr(0, row.find('\t')), std::to_string(secondBob ? 1 : id));
    }
    // Groups by name: -am of a pair that stands says which group the name found.
    const auto groups = NamesOf(Zarnacct({"--format=json", "-lg"}).Out, "groups");
    ASSERT_EQ(groups.size(), 3u); // staff, a,b and g\"\x9d
    for (const auto& [id, name] : groups) {
        SCOPED_TRACE(name);
        const TChildResult r = Zarnacct({"--charset=utf-8", "-am", "--", name, "alice"});
        EXPECT_EQ(r.ExitCode, 0);
        EXPECT_EQ(r.Err, "zarnacct: user 0 is already in group " + std::to_string(id) +
                             ": nothing written\r\n");
    }
    // Without the option the same UTF-8 name is other bytes, which no record has.
    EXPECT_EQ(Zarnacct({"-lu", NordicUtf8}).ExitCode, 3);
}

TEST_F(Formats, CharsetRefusalsAndCutsThatCountStoredBytes) {
    const struct {
        std::vector<std::string> Args;
        std::string Err;
    } cases[] = {
        {{"--charset=latin1", "-lu"},
         "zarnacct: \"latin1\" is no charset for \"--charset\" (utf-8 or cp865)\r\n"},
        {{"--charset=utf-8", "-au", "\xC5\x81ukasz", "pw"},
         "zarnacct: argument \"\xC5\x81ukasz\" holds \"\xC5\x81\" (U+0141), which code page 865 "
         "lacks\r\n"},
        {{"--charset=utf-8", "-au", "euro", "\xE2\x82\xAC"},
         "zarnacct: argument \"\xE2\x82\xAC\" holds \"\xE2\x82\xAC\" (U+20AC), which code page 865 "
         "lacks\r\n"},
        {{"--charset=utf-8", "-au", "caf\xE9", "pw"},
         "zarnacct: argument \"caf\xE9\" is not UTF-8 (byte 4)\r\n"},
    };
    const testing_support::TDbImage before = testing_support::ReadDbFiles();
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Args));
        const TChildResult r = Zarnacct(c.Args);
        EXPECT_EQ(r.Out, "");
        EXPECT_EQ(r.Err, c.Err);
        EXPECT_EQ(r.ExitCode, 2);
    }
    EXPECT_EQ(testing_support::DbDifference(before, testing_support::ReadDbFiles()), "");

    // "a" and eight of "\xC3\x85" (the ring A): typed, 17 bytes cut to 8, which splits the
    // fourth ring A; converted, 9 bytes cut to 8, "a" and seven of 0x8F.
    std::string ringed = "a";
    for (int k = 0; k < 8; ++k)
        ringed += "\xC3\x85";
    const auto firstLine = [](const std::string& err) { return err.substr(0, err.find('\n') + 1); };
    EXPECT_EQ(firstLine(Zarnacct({"-au", ringed, "pw"}).Err),
              "zarnacct: user name \"" + ringed + "\" was stored as \"" + ringed.substr(0, 8) +
                  "\" (8 characters at most); the cut splits a UTF-8 character\r\n");
    const std::string stored = "a" + std::string(7, '\x8F');
    EXPECT_EQ(firstLine(Zarnacct({"--charset=utf-8", "-au", ringed, "pw"}).Err),
              "zarnacct: user name \"a" + std::string(8, '\x8F') + "\" was stored as \"" + stored +
                  "\" (8 characters at most)\r\n");
    EXPECT_EQ(Zarnacct({"--format=json", "-lu", stored}).ExitCode, 0);
}

TEST_F(Formats, ZarncheckReportAndExplanationsAgreeWithTheirTextForms) {
    const std::string longPathUtf8 = LongPathUtf8();
    const struct {
        std::vector<std::string> Args;
        std::string Kind;
        std::size_t Records;
        int ExitCode;
    } cases[] = {
        {{}, "check", 32, 1},
        {{"-p", "alice", "/srv/pub/x"}, "rights", 1, 0},
        {{"-g", "old", "/srv/old"}, "rights", 1, 0}, // a deleted group
        {{"-p", "bob", "/srv/old"}, "rights", 1, 0}, // the deleted bob owns it
        {{"--charset=utf-8", "-p", NordicUtf8, longPathUtf8}, "rights", 1, 0},
        {{"-p", "alice", "/nowhere"}, "rights", 0, 1},
        {{"--who-can=r", "/srv/pub/x"}, "who-can", 3, 0},
        {{"--who-can=w", "/srv/old"}, "who-can", 1, 0},  // only the deleted owner's share
        {{"--who-can=x", "/srv/lost"}, "who-can", 1, 0}, // an owner without a record
        {{"--charset=utf-8", "--who-can=w", longPathUtf8}, "who-can", 1, 0},
        {{"--groups", "--who-can=r", "/srv/pub"}, "who-can", 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Args));
        const TForms forms = AllForms(c.Args, ZARNCHECK_BIN);
        for (const TChildResult* r : {&forms.Text, &forms.Tsv, &forms.Json}) {
            EXPECT_EQ(r->ExitCode, c.ExitCode);
            EXPECT_EQ(r->Err, forms.Text.Err);
        }
        if (c.Records == 0) { // nothing to explain: nothing on standard output
            EXPECT_EQ(forms.Json.Out + forms.Tsv.Out, "");
            continue;
        }
        EXPECT_EQ(Agreement(c.Kind, forms.Text.Out, forms),
                  std::to_string(c.Records) + " records agree\n");
    }
    // The one step of the Nordic user's explanation, whole, and the fields of a finding.
    const TChildResult rights =
        Zarncheck({"--format=json", "--charset=utf-8", "-p", NordicUtf8, longPathUtf8});
    EXPECT_EQ(rights.Out,
              "{\"format\":1,\"who\":\"user\",\"id\":5,\"name\":\"" + NordicUtf8 +
                  "\",\"deleted\":false,\"path\":\"" + longPathUtf8 +
                  "\",\"rights\":\"-w---\",\"shares\":[\n{\"share\":4,\"local_path\":\"" +
                  longPathUtf8 +
                  "\",\"gives\":\"-w---\",\"owner_id\":5,\"owner_access\":\"-w---\","
                  "\"owner_counted\":true,\"group_id\":3,\"group_name\":\"g\\\\\\\"\xC3\x98\","
                  "\"group_deleted\":false,\"group_access\":\"-----\",\"group_counted\":"
                  "true,\"member\":true,\"everybody_access\":\"-----\",\"stopped\":false,"
                  "\"unseen\":[]}\n]}\n");
    const std::string report = Zarncheck({"--format=tsv"}).Out;
    EXPECT_NE(report.find("\nzarnd.mem\trepeated_pair\t2\t0\t2\t\\N\t\\N\t\\N\t\\N\t2\t\\N\t\\N\t"
                          "record 2 (user 0, group 2): the pair stands 2 times\t"
                          "zarnacct -dm 2 0 && zarnacct -am 2 0\n"),
              std::string::npos)
        << report;
}

// A mend that names a user beyond ASCII works as the JSON gives it, in a UTF-8 shell.
TEST_F(Formats, AMendFromTheJsonReportMendsTheRecordItNames) {
    const std::string json = Zarncheck({"--format=json"}).Out;
    const std::string mend =
        "zarnacct --charset=utf-8 --set-password '" + NordicUtf8 + "' <password>";
    ASSERT_NE(json.find("\"kind\":\"password_empty\",\"id\":5,"), std::string::npos) << json;
    ASSERT_NE(json.find("\"mend\":\"" + mend + "\""), std::string::npos) << json;
    std::string command = mend;
    command.replace(0, 8, ZARNACCT_BIN);
    command.replace(command.find("<password>"), 10, "s3cret");
    ASSERT_EQ(testing_support::RunChild("/bin/sh", {"-c", command}).ExitCode, 0);
    EXPECT_EQ(Zarncheck({"--format=json"}).Out.find("\"kind\":\"password_empty\",\"id\":5,"),
              std::string::npos);
    EXPECT_EQ(Zarnacct({"--format=tsv", "-lu"}).Out.find("\n11\t"),
              std::string::npos); // no new user
}

TEST_F(Formats, ZarncheckRefusesWhatZarnacctRefuses) {
    const struct {
        std::vector<std::string> Args;
        std::string Err;
    } cases[] = {
        {{"--format=yaml"},
         "zarncheck: \"yaml\" is no format for \"--format\" (text, tsv or json)\n"},
        {{"--charset=ascii", "-p", "a", "/b"},
         "zarncheck: \"ascii\" is no charset for \"--charset\" (utf-8 or cp865)\n"},
        {{"--charset=utf-8", "-p", "\xE2\x82\xAC", "/b"},
         "zarncheck: argument \"\xE2\x82\xAC\" holds \"\xE2\x82\xAC\" (U+20AC), which code page "
         "865 "
         "lacks\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Args));
        const TChildResult r = Zarncheck(c.Args);
        EXPECT_EQ(r.Out, "");
        EXPECT_EQ(r.Err, c.Err);
        EXPECT_EQ(r.ExitCode, 2);
    }
    // Converted, a path counts its stored bytes: "/" and 254 two-byte letters are 255, and
    // name the long share's path.
    const std::string longUtf8 = LongPathUtf8();
    const TChildResult converted = Zarncheck({"--charset=utf-8", "-p", "bl ank", longUtf8});
    EXPECT_EQ(converted.ExitCode, 0);
    EXPECT_NE(converted.Out.find("\nshare 4 \"/" + std::string(254, '\x9d') + "\" gives -----"),
              std::string::npos);
    EXPECT_EQ(Zarncheck({"-p", "bl ank", longUtf8}).ExitCode, 2); // 509 bytes: too long
}

} // namespace
} // namespace app_test
