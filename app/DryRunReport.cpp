#include "app/DryRunReport.h"

#include "app/AccessText.h"
#include "cli/ConsoleOutput.h"
#include "db/FileNames.h"
#include "io/OsName.h"

#include <cstring>
#include <string>

namespace {

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

std::string YesNo(std::uint8_t flags) {
    return IsDeleted(flags) ? "yes" : "no";
}

template <class TRec> TRec RecordOf(const std::vector<std::uint8_t>& image) {
    TRec rec{};
    if (image.size() == sizeof rec) std::memcpy(&rec, image.data(), sizeof rec);
    return rec;
}

// The fields of a record as (name, text) pairs, in the order they are shown.
using TFields = std::vector<std::pair<std::string, std::string>>;

TFields FieldsOf(const TUserRec& u) {
    return {{"name", Quoted(u.UserName.View())},
            {"password", u.Password.Length() == 0 ? "(none)" : "*"},
            {"uploads", std::to_string(u.UpFiles) + "/" + std::to_string(u.UpKB) + "KB"},
            {"downloads", std::to_string(u.DownFiles) + "/" + std::to_string(u.DownKB) + "KB"},
            {"ratio", std::to_string(u.RatioMode) + ":" + std::to_string(u.RatioValue)},
            {"deleted", YesNo(u.Flags)}};
}

TFields FieldsOf(const TGroupRec& g) {
    return {{"name", Quoted(g.GroupName.View())}, {"deleted", YesNo(g.Flags)}};
}

TFields FieldsOf(const TShareRec& s) {
    return {{"local", Quoted(s.LocalPath.View())},
            {"ftp", Quoted(s.FtpPath.View())},
            {"access", AccessToText(s.OwnerAccess).Str() + AccessToText(s.GroupAccess).Str() +
                           AccessToText(s.OtherAccess).Str()},
            {"owner", std::to_string(s.OwnerId)},
            {"group", std::to_string(s.GroupId)},
            {"deleted", YesNo(s.Flags)}};
}

// A password that changes shows as "* -> *" though both are hidden: that it changes counts.
bool PasswordsDiffer(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    return RecordOf<TUserRec>(a).Password.View() != RecordOf<TUserRec>(b).Password.View();
}

template <class TRec> std::string Describe(const TBatchChange& c) {
    const TFields now = FieldsOf(RecordOf<TRec>(c.New));
    std::string text;
    const auto add = [&](const std::string& piece) { text += (text.empty() ? "" : ", ") + piece; };
    if (c.Appended || c.Old.empty()) {
        for (const auto& [name, value] : now)
            if (name != "deleted" || value == "yes") add(name + " " + value);
        return " added: " + text;
    }
    const TFields old = FieldsOf(RecordOf<TRec>(c.Old));
    for (std::size_t i = 0; i < now.size(); ++i) {
        const bool password = now[i].first == "password";
        if (old[i].second != now[i].second || (password && PasswordsDiffer(c.Old, c.New)))
            add(now[i].first + " " + old[i].second + " -> " + now[i].second);
    }
    return ": " + (text.empty() ? std::string("written unchanged") : text);
}

} // namespace

void WriteDryRunReport(const std::vector<TBatchChange>& changes) {
    for (const TBatchChange& c : changes) {
        if (c.Kind != TBatchChange::TKind::ckRecord) {
            const bool added = c.Kind == TBatchChange::TKind::ckPairAdded;
            WriteChars(OsName(MemberFileName) + ": group " + std::to_string(c.GroupId) + ", user " +
                       std::to_string(c.UserId) +
                       (added ? " added"
                              : " removed (" + std::to_string(c.Records) +
                                    (c.Records == 1 ? " record)" : " records)")) +
                       "\r\n");
            continue;
        }
        const ShortStr<255>& file = c.File == TMarkedFile::mfUsers    ? UserFileName
                                    : c.File == TMarkedFile::mfGroups ? GroupFileName
                                                                      : ShareFileName;
        const std::string what = c.File == TMarkedFile::mfUsers    ? Describe<TUserRec>(c)
                                 : c.File == TMarkedFile::mfGroups ? Describe<TGroupRec>(c)
                                                                   : Describe<TShareRec>(c);
        WriteChars(OsName(file) + " record " + std::to_string(c.Id) + what + "\r\n");
    }
}
