/*
 * Streams a user or group file into name entries, appended in file order, so that an entry's index
 * is its record id.
 */
#include "db/NameTable.h"

#include "db/RecordKinds.h"
#include "db/RecordScan.h"

template <class TRec> TStatus ReadNames(std::vector<TNameEntry>& names) {
    using TKind = TRecordKind<TRec>;
    names.clear();
    std::int64_t bytes = 0;
    return ScanRecords<TRec>(
        TKind::FileName(),
        [&](const TRec* recs, std::int32_t count, std::int32_t first) {
            if (first == 0)
                names.reserve(static_cast<std::size_t>(WholeRecords(bytes, sizeof(TRec))));
            for (std::int32_t i = 0; i < count; ++i)
                names.push_back({TKind::Name(recs[i]), IsDeleted(recs[i].Flags)});
            return false;
        },
        &bytes);
}

// The template's body stands only here: a further record type needs its own line, or its callers
// fail to link.
template TStatus ReadNames<TUserRec>(std::vector<TNameEntry>&);
template TStatus ReadNames<TGroupRec>(std::vector<TNameEntry>&);
