#pragma once
// The database the rights benchmarks work on: Scale users (every 50th deleted), a tenth as
// many groups (every 50th deleted), ten memberships a user at random, and a tenth as many
// shares, a third of them nested below another share, up to three levels deep, with owner
// and group access texts that vary, so that any letter has holders through owners, through
// groups and through both.

#include "BenchDir.h"
#include "db/Records.h"

#include <random>
#include <string>
#include <vector>

namespace bench {

struct TRightsDatabase {
    std::vector<TUserRec> Users;
    std::vector<TGroupRec> Groups;
    std::vector<TMemberRec> Members;
    std::vector<TShareRec> Shares;

    void Write() const {
        WriteRecordFile("zarnd.usr", Users);
        WriteRecordFile("zarnd.grp", Groups);
        WriteRecordFile("zarnd.mem", Members);
        WriteRecordFile("zarnd.sha", Shares);
    }
};

inline TRightsDatabase MakeRightsDatabase(int scale) {
    std::mt19937 rng(20261222);
    TRightsDatabase db;
    db.Users.resize(static_cast<std::size_t>(scale));
    for (std::size_t i = 0; i < db.Users.size(); ++i) {
        db.Users[i].UserName = "u" + std::to_string(i);
        db.Users[i].Password = "pw" + std::to_string(i % 1000);
        if (i % 50 == 49) db.Users[i].Flags = FlagDeleted;
    }
    db.Groups.resize(static_cast<std::size_t>(scale / 10));
    for (std::size_t i = 0; i < db.Groups.size(); ++i) {
        db.Groups[i].GroupName = "g" + std::to_string(i);
        if (i % 50 == 49) db.Groups[i].Flags = FlagDeleted;
    }
    std::uniform_int_distribution<int> user(0, scale - 1), group(0, scale / 10 - 1);
    db.Members.resize(static_cast<std::size_t>(scale) * 10);
    for (TMemberRec& m : db.Members) {
        m.UserId = user(rng);
        m.GroupId = group(rng);
    }
    const TShareAccess ownerTexts[] = {0x1F, 0x07, 0x0B, 0x03};
    const TShareAccess groupTexts[] = {0x05, 0x02, 0x07, 0x0D, 0x01};
    db.Shares.resize(static_cast<std::size_t>(scale / 10));
    std::vector<int> depth(db.Shares.size(), 1);
    for (std::size_t i = 0; i < db.Shares.size(); ++i) {
        TShareRec& s = db.Shares[i];
        // Every third share lies below the one before it, or below an earlier nested one,
        // as long as that gives no more than three levels.
        if (i % 3 == 2) {
            std::size_t parent = i - 1;
            if (i >= 3 && depth[i - 3] < 3 && (i / 3) % 2 == 1) parent = i - 3;
            s.LocalPath = db.Shares[parent].LocalPath.Str() + "/sub" + std::to_string(i);
            depth[i] = depth[parent] + 1;
        } else {
            s.LocalPath = "/srv/ftp/area" + std::to_string(i);
        }
        s.FtpPath = "/area" + std::to_string(i);
        s.OwnerId = user(rng);
        s.GroupId = group(rng);
        s.OwnerAccess = ownerTexts[i % 4];
        s.GroupAccess = groupTexts[i % 5];
    }
    return db;
}

} // namespace bench
