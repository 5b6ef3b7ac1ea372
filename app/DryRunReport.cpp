/*
 * Turns a batch's list of changes into lines of text, taking all its data from the changes
 * themselves and opening no file. A membership change is written straight from its ids and record
 * count. A record change carries byte images, which are copied back into typed records, turned
 * into field lists and compared by the shared field code.
 */
#include "app/DryRunReport.h"

#include "app/RecordFields.h"
#include "cli/ConsoleOutput.h"
#include "db/FileNames.h"
#include "io/OsName.h"

#include <cstring>
#include <string>
#include <type_traits>

namespace {

// An image whose size is not exactly the record's gives a value-initialised record, never a partly
// filled one.
template <class TRec> TRec RecordOf(const std::vector<std::uint8_t>& image) {
    TRec rec{};
    if (image.size() == sizeof rec) std::memcpy(&rec, image.data(), sizeof rec);
    return rec;
}

// The stored bytes, as every other line of zarnacct shows them.
std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

TFields Fields(const TUserRec& u) {
    return FieldsOf(u, Quoted);
}
TFields Fields(const TGroupRec& g) {
    return FieldsOf(g, Quoted);
}
TFields Fields(const TShareRec& s) {
    return FieldsOf(SnapshotShareOf(s), Quoted);
}

// A password that changes shows as "* -> *" though both are hidden: that it changes counts.
bool PasswordsDiffer(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    return RecordOf<TUserRec>(a).Password.View() != RecordOf<TUserRec>(b).Password.View();
}

template <class TRec> std::string Describe(const TBatchChange& c) {
    const TFields now = Fields(RecordOf<TRec>(c.New));
    // An empty old image leaves nothing to compare with, so it is shown as an addition even when
    // Appended is not set.
    if (c.Appended || c.Old.empty()) return " added: " + AddedText(now);
    // The type test comes first, so the images of groups and shares are never read as user
    // records.
    const bool password = std::is_same_v<TRec, TUserRec> && PasswordsDiffer(c.Old, c.New);
    const std::string text =
        ChangesText(ChangedFields(Fields(RecordOf<TRec>(c.Old)), now, password ? "password" : ""));
    return ": " + (text.empty() ? std::string("written unchanged") : text);
}

} // namespace

void WriteDryRunReport(const std::vector<TBatchChange>& changes) {
    for (const TBatchChange& c : changes) {
        // Every kind but ckRecord is handled as a membership, and of these every kind but
        // ckPairAdded prints as a removal.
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
        // This chain and the next must test the same files in the same order: together they pair a
        // file name with the record type its bytes are read as. Whatever is neither users nor
        // groups counts as shares.
        const ShortStr<255>& file = c.File == TMarkedFile::mfUsers    ? UserFileName
                                    : c.File == TMarkedFile::mfGroups ? GroupFileName
                                                                      : ShareFileName;
        const std::string what = c.File == TMarkedFile::mfUsers    ? Describe<TUserRec>(c)
                                 : c.File == TMarkedFile::mfGroups ? Describe<TGroupRec>(c)
                                                                   : Describe<TShareRec>(c);
        WriteChars(OsName(file) + " record " + std::to_string(c.Id) + what + "\r\n");
    }
}
