// zarncheck --who-can=w PATH as a whole process on the rights database (bench/RightsDatabase.h)
// of 10,000 and of 100,000 users, at two paths: below three nested shares, and at the share
// whose group has the most members. Each is timed in turns with its yardstick, cat of the
// four files and of what the run printed, to a file; the medians are printed with their ratio
// (limit 3), then the growth from the one size to the other beside the yardstick's (limit 12).
//
//   WhoCanBench [rounds]

#include "CommandRuns.h"
#include "RightsDatabase.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace bench;

struct TAsked {
    std::string Name, Path;
};

// The paths asked about: one below a share nested three deep (so three shares apply), and
// the local path of the share whose group has the most members among those that give w.
std::vector<TAsked> AskedPaths(const TRightsDatabase& db) {
    std::vector<TAsked> asked;
    for (const TShareRec& s : db.Shares) {
        const std::string path = s.LocalPath.Str();
        std::size_t subs = 0;
        for (std::size_t at = path.find("/sub"); at != std::string::npos;
             at = path.find("/sub", at + 1))
            ++subs;
        if (subs == 2) {
            asked.push_back({"nested 3 deep", path + "/incoming/file"});
            break;
        }
    }
    std::map<std::int32_t, int> members;
    for (const TMemberRec& m : db.Members)
        ++members[m.GroupId];
    // Of the shares whose group access gives w, so that the group's members are listed.
    const auto size = [&](const TShareRec& s) {
        return (s.GroupAccess & AccessWrite) != 0 ? members[s.GroupId] : -1;
    };
    const auto biggest =
        std::max_element(db.Shares.begin(), db.Shares.end(),
                         [&](const TShareRec& a, const TShareRec& b) { return size(a) < size(b); });
    asked.push_back({"big group (" + std::to_string(members[biggest->GroupId]) + ")",
                     biggest->LocalPath.Str()});
    return asked;
}

std::size_t LinesOf(const std::string& file) {
    std::ifstream in(file);
    return static_cast<std::size_t>(
        std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n'));
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 21;
    const TBenchDir scratch("whocan");
    const std::vector<std::string> files = {"zarnd.usr", "zarnd.grp", "zarnd.mem", "zarnd.sha"};
    std::vector<TFigures> small;
    for (const int scale : {10000, 100000}) {
        const TRightsDatabase db = MakeRightsDatabase(scale);
        db.Write();
        std::printf("%zu users, %zu groups, %zu memberships, %zu shares; %d rounds, medians:\n",
                    db.Users.size(), db.Groups.size(), db.Members.size(), db.Shares.size(), rounds);
        // The nested path is the same in both (the shares' paths go by their index), the big
        // group each database's own.
        const std::vector<TAsked> asked = AskedPaths(db);
        for (std::size_t k = 0; k < asked.size(); ++k) {
            const TAsked& a = asked[k];
            const TCase c{
                a.Name,
                [&](int) {
                    return std::vector<std::string>{ZARNCHECK_BIN, "--who-can=w", "--", a.Path};
                },
                files};
            const TFigures f = Measure(c, rounds);
            const double ratio = f.Command / f.Yardstick;
            std::printf("  %-18s %9.2f ms  yardstick (cat) %8.2f ms  ratio %5.2f (limit 3) %s"
                        "  [%zu lines, %s]\n",
                        a.Name.c_str(), f.Command, f.Yardstick, ratio, ratio <= 3 ? "ok" : "OVER",
                        LinesOf("printed.out"), a.Path.c_str());
            if (scale == 10000) {
                small.push_back(f);
                continue;
            }
            const double growth = f.Command / small[k].Command;
            std::printf("  %-18s growth %5.2fx (limit 12) %s, yardstick's %5.2fx\n", "", growth,
                        growth <= 12 ? "ok" : "OVER", f.Yardstick / small[k].Yardstick);
        }
    }
    return 0;
}
