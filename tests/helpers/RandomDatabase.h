#pragma once
// Small random databases for the tests that hold a whole-database evaluation of rights
// against the server's own, and the paths to ask them about.

#include "helpers/RecordFixtures.h"

#include <random>
#include <string>
#include <vector>

namespace record_fixtures {

// Paths with every trap of the comparison: the empty LocalPath, "..", both separators, a
// trailing one, case, drive roots, relative paths, a name that only begins like another.
inline const std::vector<std::string> RandomLocalPaths = {"",
                                                          "/srv",
                                                          "/srv/ftp",
                                                          "/srv/ftp/pub",
                                                          "/srv/FTP",
                                                          "/srv/ftp/../ftp/pub/",
                                                          "\\srv\\ftp",
                                                          "/srv/ftp/pub/../../..",
                                                          "/../x",
                                                          "C:\\FTP",
                                                          "C:/FTP/pub",
                                                          "srv/ftp",
                                                          "/srv/ftpdata",
                                                          "/srv//ftp/./pub/in"};
inline const std::vector<std::string> RandomAskedPaths = {"/srv/ftp/pub/deep",
                                                          "/",
                                                          "C:",
                                                          "C:\\",
                                                          "/srv/ftpdata/x",
                                                          "/srv/../../etc",
                                                          "srv/ftp/x",
                                                          "/srv/ftp/pub/in/x/..",
                                                          "c:\\ftp\\pub"};

// The records of a small random database: users u0.. and groups g0.., some deleted;
// memberships and shares that name ids with and without records (-1 included), the same
// pair often more than once, and shares of the paths above, some deleted.
struct TRandomDatabase {
    std::vector<TUserRec> Users;
    std::vector<TGroupRec> Groups;
    std::vector<TMemberRec> Members;
    std::vector<TShareRec> Shares;

    // Writes the four files to the current directory.
    void Write() const {
        WriteRecords("zarnd.usr", Users);
        WriteRecords("zarnd.grp", Groups);
        WriteRecords("zarnd.mem", Members);
        WriteRecords("zarnd.sha", Shares);
    }
};

// A number from Low to High, both included.
inline int Pick(std::mt19937& random, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
}

inline TRandomDatabase MakeRandomDatabase(std::mt19937& random) {
    const auto pick = [&](int low, int high) { return Pick(random, low, high); };
    TRandomDatabase db;
    db.Users.resize(static_cast<std::size_t>(pick(0, 6)));
    for (std::size_t k = 0; k < db.Users.size(); ++k) {
        db.Users[k] = User("u" + std::to_string(k));
        if (pick(0, 3) == 0) db.Users[k].Flags = FlagDeleted;
    }
    db.Groups.resize(static_cast<std::size_t>(pick(0, 4)));
    for (std::size_t k = 0; k < db.Groups.size(); ++k) {
        db.Groups[k] = Group("g" + std::to_string(k));
        if (pick(0, 3) == 0) db.Groups[k].Flags = FlagDeleted;
    }
    for (int k = pick(0, 14); k > 0; --k)
        db.Members.push_back(Member(pick(-1, 8), pick(-1, 6)));
    for (int k = pick(0, 8); k > 0; --k) {
        const auto access = [&] { return static_cast<TShareAccess>(pick(0, 31)); };
        TShareRec s = Share(RandomLocalPaths[static_cast<std::size_t>(
                                pick(0, static_cast<int>(RandomLocalPaths.size()) - 1))],
                            "/pub", pick(-1, 8), pick(-1, 6), access(), access(), access());
        if (pick(0, 4) == 0) s.Flags = FlagDeleted;
        db.Shares.push_back(s);
    }
    return db;
}

} // namespace record_fixtures
