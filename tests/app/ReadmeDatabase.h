#pragma once
// The database of the README's walk-through, made in the current directory by its own
// zarnacct commands in order, the refused ones included (they change nothing): users alice
// [0] and carol [1] (who took over bob's id), groups staff [0] and upload [1] (deleted),
// carol in staff, alice in upload, shares 0 "/srv/ftp/pub" (alice, staff) and 1
// "/srv/ftp/incoming" (carol, upload).

#include "ToolRun.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace app_test {

// A file of the repository (README.md, zarnacct.1), for a test that holds its examples to
// the tools' output.
inline std::string SourceFile(const std::string& name) {
    std::ifstream in(std::string(TEST_SOURCE_DIR) + "/../" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Lines as a man page's example shows them: "-" as "\-", a backslash as "\e".
inline std::string InRoff(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '-')
            out += "\\-";
        else if (c == '\\')
            out += "\\e";
        else
            out += c;
    }
    return out;
}

inline void MakeReadmeDatabase() {
    const std::vector<std::pair<std::vector<std::string>, int>> commands = {
        {{"-au", "alice", "secret"}, 0},
        {{"-au", "bob", "pw"}, 0},
        {{"-au", "alice", "n3wpass"}, 0},
        {{"-ag", "staff"}, 0},
        {{"-ag", "upload"}, 0},
        {{"-am", "0", "1"}, 0},
        {{"-am", "1", "0"}, 0},
        {{"-am", "0", "0"}, 0},
        {{"-as", "--", "/srv/ftp/pub", "/pub", "rwxvnr-x--r----", "0", "0"}, 0},
        {{"-as", "--", "/srv/ftp/incoming", "/incoming", "rwx---w--------", "1", "1"}, 0},
        {{"-as", "--", "/srv/ftp/old", "/old", "r----r----r----", "7", "0"}, 2},
        {{"-du", "1"}, 0},
        {{"-au", "carol", "pw"}, 0},
        {{"-dm", "0", "0"}, 0},
        {{"-ds", "2"}, 3},
        {{"-dg", "1"}, 0},
        {{"-as", "/srv/ftp/tmp", "/tmp", "rwx", "0", "0"}, 2},
        {{"-ds", "3"}, 3},
    };
    for (const auto& [args, exitCode] : commands)
        ASSERT_EQ(Zarnacct(args).ExitCode, exitCode) << ::testing::PrintToString(args);
}

} // namespace app_test
