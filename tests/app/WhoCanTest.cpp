// zarncheck --who-can in process, against the server's own evaluation asked for every user
// and every group one by one (the reference), on random databases.

#include "app/WhoCan.h"
#include "app/AccessText.h"
#include "db/PathAccess.h"
#include "db/PathTrace.h"
#include "helpers/RandomDatabase.h"
#include "helpers/StdStreamsCapture.h"
#include "helpers/TestFiles.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using record_fixtures::TRandomDatabase;

struct THeld {
    std::string Rights;
    bool Marked = false; // only through deleted groups; a deleted group
    std::set<std::pair<std::int32_t, std::string>> Parts; // (share, "owner" or "group")
    bool operator==(const THeld&) const = default;
};

// What one listing says: the holders by id and the vacant owners' shares.
struct TListing {
    int ExitCode = -1;
    bool Said = false; // a line on standard error
    std::map<std::int32_t, THeld> Holders;
    std::vector<std::int32_t> Vacant;
    bool operator==(const TListing&) const = default;
};

// "exit 0, said: holders 1 rwx-- [1 owner], vacant 3", for a failure's message.
void PrintTo(const TListing& l, std::ostream* os) {
    *os << "exit " << l.ExitCode << (l.Said ? ", said" : "") << ": holders";
    for (const auto& [id, held] : l.Holders) {
        *os << " " << id << " " << held.Rights << (held.Marked ? " marked" : "") << " [";
        for (const auto& [share, as] : held.Parts)
            *os << " " << share << " " << as;
        *os << " ]";
    }
    *os << ", vacant";
    for (const std::int32_t share : l.Vacant)
        *os << " " << share;
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, '\t');)
        fields.push_back(field);
    return fields;
}

// The listing of zarncheck --format=tsv --who-can=LETTERS [--groups] PATH, in process, read
// back. (The command line's way to it is the same for every listing, and tested end to end.)
TListing Listed(TShareAccess letters, bool groups, const std::string& path) {
    TListing listing;
    const testing_support::TStdStreams streams = testing_support::CaptureStdStreams(
        [&] { listing.ExitCode = ShowWhoCan(letters, path, groups, TOutputFormat::ofTsv); });
    listing.Said = !streams.Err.empty();
    std::stringstream out(streams.Out);
    std::string line;
    std::getline(out, line); // the header
    while (std::getline(out, line)) {
        const std::vector<std::string> f = Fields(line);
        if (groups) {
            THeld& held = listing.Holders[std::stoi(f.at(0))];
            held.Marked = f.at(2) == "true";
            held.Rights = f.at(3);
            held.Parts.insert({std::stoi(f.at(4)), "group"});
        } else if (f.at(0) == "vacant_owner") {
            listing.Vacant.push_back(std::stoi(f.at(5)));
        } else {
            THeld& held = listing.Holders[std::stoi(f.at(1))];
            held.Rights = f.at(3);
            held.Marked = f.at(4) == "true";
            held.Parts.insert({std::stoi(f.at(5)), f.at(7)});
        }
    }
    return listing;
}

// The parts of the trace that counted and grant something.
std::set<std::pair<std::int32_t, std::string>> GrantingParts(const TPathTrace& trace) {
    std::set<std::pair<std::int32_t, std::string>> parts;
    for (const TPathTraceStep& s : trace.Steps) {
        if (s.OwnerCounted && s.OwnerAccess != 0) parts.insert({s.ShareId, "owner"});
        if (s.GroupCounted && s.GroupAccess != 0) parts.insert({s.ShareId, "group"});
    }
    return parts;
}

bool Holds(TShareAccess rights, TShareAccess letters) {
    return (rights & letters) == letters;
}

// What the server's evaluation gives at one path, asked for every user and every group that
// has a record, one by one.
struct TReference {
    bool Climbs = false;
    std::vector<std::int32_t> Vacant; // applying shares whose owner (not negative) is not live
    struct TOne {
        TShareAccess Rights = 0;
        TShareAccess WithoutDeletedGroups = 0; // users: with no membership in a deleted group
        std::set<std::pair<std::int32_t, std::string>> Parts;
    };
    std::vector<TOne> Users, Groups;
};

// The references at Paths: first on the database without the memberships of its deleted
// groups, then on the database itself, which stays written.
std::vector<TReference> Evaluate(const TRandomDatabase& db, const std::vector<std::string>& paths) {
    std::vector<TReference> refs(paths.size());
    TRandomDatabase withoutDeleted = db;
    std::erase_if(withoutDeleted.Members, [&](const TMemberRec& m) {
        const auto g = static_cast<std::size_t>(m.GroupId.Get());
        return m.GroupId >= 0 && g < db.Groups.size() && IsDeleted(db.Groups[g].Flags);
    });
    withoutDeleted.Write();
    for (std::size_t k = 0; k < paths.size(); ++k) {
        refs[k].Users.resize(db.Users.size());
        for (std::size_t id = 0; id < db.Users.size(); ++id) {
            TUserBuf user;
            user.Id = static_cast<std::int32_t>(id);
            refs[k].Users[id].WithoutDeletedGroups = UserPathAccess(user, ShortStr<255>(paths[k]));
        }
    }
    db.Write();
    TPathTrace trace;
    for (std::size_t k = 0; k < paths.size(); ++k) {
        TReference& ref = refs[k];
        const ShortStr<255> asked(paths[k]);
        TUserBuf nobody; // an id without ties: its trace names every live share that applies
        nobody.Id = -7;
        UserPathAccess(nobody, asked, &trace);
        ref.Climbs = trace.PathClimbs;
        for (const TPathTraceStep& s : trace.Steps) {
            const auto owner = static_cast<std::size_t>(s.OwnerId);
            if (s.OwnerId >= 0 && (owner >= db.Users.size() || IsDeleted(db.Users[owner].Flags)))
                ref.Vacant.push_back(s.ShareId);
        }
        for (std::size_t id = 0; id < db.Users.size(); ++id) {
            TUserBuf user;
            user.Id = static_cast<std::int32_t>(id);
            ref.Users[id].Rights = UserPathAccess(user, asked, &trace);
            ref.Users[id].Parts = GrantingParts(trace);
        }
        ref.Groups.resize(db.Groups.size());
        for (std::size_t id = 0; id < db.Groups.size(); ++id) {
            TGroupBuf group;
            group.Id = static_cast<std::int32_t>(id);
            ref.Groups[id].Rights = GroupPathAccess(group, asked, &trace);
            ref.Groups[id].Parts = GrantingParts(trace);
        }
    }
    return refs;
}

// The listing that the reference calls for: the live users (or the groups with a record)
// that hold Letters; a climbing path lists nothing and is refused.
TListing Expected(const TRandomDatabase& db, const TReference& ref, TShareAccess letters,
                  bool groups) {
    TListing expected;
    expected.ExitCode = ref.Climbs ? 2 : 0;
    expected.Said = true;
    if (ref.Climbs) return expected;
    const std::vector<TReference::TOne>& ones = groups ? ref.Groups : ref.Users;
    for (std::size_t id = 0; id < ones.size(); ++id) {
        const TReference::TOne& one = ones[id];
        const bool deleted = IsDeleted(groups ? db.Groups[id].Flags : db.Users[id].Flags);
        if (!Holds(one.Rights, letters) || (!groups && deleted)) continue;
        const bool marked = groups ? deleted : !Holds(one.WithoutDeletedGroups, letters);
        expected.Holders[static_cast<std::int32_t>(id)] = {AccessToText(one.Rights).Str(), marked,
                                                           one.Parts};
    }
    if (!groups) expected.Vacant = ref.Vacant;
    expected.Said = expected.Holders.empty();
    return expected;
}

// The rights of a text of letters such as "xr".
TShareAccess RightsOf(std::string_view letters) {
    TShareAccess rights = 0;
    for (const char c : letters) {
        std::string text = "-----";
        text[std::string_view("rwxvn").find(c)] = c;
        rights = static_cast<TShareAccess>(rights | ParseAccess(text));
    }
    return rights;
}

class WhoCan : public testing_support::ScratchTest {};

// On random databases (deleted records, ids with and without records, pairs that stand
// twice, nested and overlapping shares, "..", both separators, case), for a few sets of
// letters, on every share path and some others: the users listed are the live users whose
// UserPathAccess holds the letters, with those rights and the parts that counted, marked
// when they hold them only through deleted groups, and the vacant owners are the applying
// shares' owners without a live record; the groups listed are those with a record whose
// GroupPathAccess holds the letters, marked when deleted.
TEST_F(WhoCan, ListsWhomTheServersEvaluationGivesTheLetters) {
    std::mt19937 random(20261223);
    const char* const letterSets[] = {"w", "xr", "v"};
    int listed = 0; // listings that name someone: the databases must give some
    for (int round = 0; round < 200; ++round) {
        const TRandomDatabase db = record_fixtures::MakeRandomDatabase(random);
        std::vector<std::string> paths = record_fixtures::RandomAskedPaths;
        for (const TShareRec& s : db.Shares)
            paths.push_back(s.LocalPath.Str());
        const std::vector<TReference> refs = Evaluate(db, paths);
        for (std::size_t k = 0; k < paths.size(); ++k) {
            for (const char* letters : letterSets) {
                SCOPED_TRACE("round " + std::to_string(round) + ", path \"" + paths[k] +
                             "\", letters " + letters);
                for (const bool groups : {false, true}) {
                    const TListing listing = Listed(RightsOf(letters), groups, paths[k]);
                    EXPECT_EQ(listing, Expected(db, refs[k], RightsOf(letters), groups))
                        << (groups ? "groups" : "users");
                    listed += !listing.Holders.empty();
                }
            }
        }
    }
    EXPECT_GT(listed, 1000);
}

} // namespace
