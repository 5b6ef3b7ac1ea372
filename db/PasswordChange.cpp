/*
 * Finds the first record of a name and overwrites just its password field, with search and write
 * inside one TFileChange. The scan copies the record out, the copy is edited, and only the field's
 * bytes go back.
 */
#include "db/PasswordChange.h"

#include "db/FileChange.h"
#include "db/RecordKinds.h"

#include <cstddef>

void ReplacePassword(TUserRec& rec, std::string_view password) {
    rec.Password = ShortStr<8>();
    rec.Password.Assign(password);
}

TStatus ChangePassword(const ShortStr<255>& name, std::string_view password, std::int32_t& id,
                       TPasswordChange& outcome) {
    id = -1;
    outcome = TPasswordChange::pcNoUser;
    TFileChange c(TRecordKind<TUserRec>::FileName(), sizeof(TUserRec));
    // A missing file is an ordinary pcNoUser with id -1, not an error.
    if (!c.Open(false, TRecordKind<TUserRec>::CreateMode))
        return c.Missing() ? TStatus{} : c.Status();
    TUserRec found;
    const bool read =
        c.Scan<TUserRec>([&](const TUserRec* recs, std::int32_t count, std::int32_t first) {
            for (std::int32_t i = 0; i < count; ++i) {
                if (recs[i].UserName != name) continue;
                // With i = 3 in a block whose first is 100, the id is 103.
                id = first + i;
                found = recs[i];
                return true;
            }
            return false;
        });
    if (!read) return c.Status();
    if (id < 0) return c.Commit();
    if (IsDeleted(found.Flags)) {
        outcome = TPasswordChange::pcDeleted;
        return c.Commit();
    }
    ReplacePassword(found, password);
    // The field lies within the record's first sector: one write, whole or absent by itself.
    const std::int64_t at = static_cast<std::int64_t>(id) * std::int64_t{sizeof(TUserRec)} +
                            std::int64_t{offsetof(TUserRec, Password)};
    if (!c.WriteOnly(at, &found.Password, sizeof found.Password)) return c.Status();
    // Set before Commit, whose status is still to come: pcChanged counts only together with
    // success.
    outcome = TPasswordChange::pcChanged;
    return c.Commit();
}
