#include "db/NameTable.h"

#include "db/RecordKinds.h"
#include "db/RecordScan.h"

template <class TRec> TDbStatus ReadNames(std::vector<TNameEntry>& names) {
    using TKind = TRecordKind<TRec>;
    names.clear();
    return ScanRecords<TRec>(
        TKind::FileName(), [&](const TRec* recs, std::int32_t count, std::int32_t) {
            for (std::int32_t i = 0; i < count; ++i)
                names.push_back({TKind::Name(recs[i]), IsDeleted(recs[i].Flags)});
            return false;
        });
}

template TDbStatus ReadNames<TUserRec>(std::vector<TNameEntry>&);
template TDbStatus ReadNames<TGroupRec>(std::vector<TNameEntry>&);
