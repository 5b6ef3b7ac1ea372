/*
 * Turns records into lists of named texts and words the differences between two such lists.
 * FieldsOf fixes the order of the fields, ChangedFields compares by position, and ChangesText and
 * AddedText join the results into one line.
 */
#include "app/RecordFields.h"

#include "app/AccessText.h"

namespace {

std::string YesNo(bool deleted) {
    return deleted ? "yes" : "no";
}

void Join(std::string& text, const std::string& piece) {
    text += (text.empty() ? "" : ", ") + piece;
}

} // namespace

// Only whether the password is empty shows, so replacing one password with another gives "*" on
// both sides and needs the also argument of ChangedFields to be reported.
TFields FieldsOf(const TUserRec& u, TQuote quote) {
    return {{"name", quote(u.UserName.View())},
            {"password", u.Password.Length() == 0 ? "(none)" : "*"},
            {"uploads", std::to_string(u.UpFiles) + "/" + std::to_string(u.UpKB) + "KB"},
            {"downloads", std::to_string(u.DownFiles) + "/" + std::to_string(u.DownKB) + "KB"},
            {"ratio", std::to_string(u.RatioMode) + ":" + std::to_string(u.RatioValue)},
            {"deleted", YesNo(IsDeleted(u.Flags))}};
}

TFields FieldsOf(const TGroupRec& g, TQuote quote) {
    return {{"name", quote(g.GroupName.View())}, {"deleted", YesNo(IsDeleted(g.Flags))}};
}

TFields FieldsOf(const TSnapshotShare& s, TQuote quote) {
    return {{"local", quote(s.LocalPath)},
            {"ftp", quote(s.FtpPath)},
            {"access", AccessToText(s.OwnerAccess).Str() + AccessToText(s.GroupAccess).Str() +
                           AccessToText(s.OtherAccess).Str()},
            {"owner", std::to_string(s.OwnerId)},
            {"group", std::to_string(s.GroupId)},
            {"deleted", YesNo(s.Deleted)}};
}

// Both lists must come from the same kind of record, since entry i is compared with entry i and
// only the new list's name is used. With also as "password", an unchanged "*" still yields the
// change "* -> *".
std::vector<TFieldChange> ChangedFields(const TFields& old, const TFields& now,
                                        std::string_view also) {
    std::vector<TFieldChange> changes;
    for (std::size_t i = 0; i < now.size() && i < old.size(); ++i)
        if (old[i].second != now[i].second || (!also.empty() && now[i].first == also))
            changes.push_back({now[i].first, old[i].second, now[i].second});
    return changes;
}

std::string ChangesText(const std::vector<TFieldChange>& changes) {
    std::string text;
    for (const TFieldChange& c : changes)
        Join(text, c.Name + " " + c.Old + " -> " + c.New);
    return text;
}

std::string AddedText(const TFields& now) {
    std::string text;
    // A new live group gives just its name; one that is already deleted adds ", deleted yes".
    for (const auto& [name, value] : now)
        if (name != "deleted" || value == "yes") Join(text, name + " " + value);
    return text;
}
