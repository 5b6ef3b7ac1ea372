#pragma once
// Changes of user, group, share and membership records, each done under one hold of its
// file (TFileChange): what is searched and what is written belong together, a racing
// program waits, and a change that fails leaves the file as it was. A change is on the
// device before the call returns success.

#include "db/Records.h"
#include "platform/Status.h"

#include <cstdint>
#include <functional>

// Writes Rec at Id by the append rule: an Id at or past the number of records appends,
// and Id becomes the index written. A negative Id writes nothing (EINVAL). The file is
// created when it is missing.
template <class TRec> TStatus PutRecord(const TRec& rec, std::int32_t& id);

enum class TPlacement : std::uint8_t {
    plUpdated,  // over the first record of the same name, deleted or not
    plReused,   // over the first deleted record
    plAppended, // at the end
};

// Users and groups: places Rec over the first record of its name (deleted ones count),
// else over the first deleted record, else at the end. Id and How say where it went.
// BeforeReuse, when given, is called with the id of the deleted record about to be written
// over, while the file is held (so the files after it in the lock order may be read); a
// failure it returns ends the change before anything is written.
using TBeforeReuse = std::function<TStatus(std::int32_t id)>;
template <class TRec>
TStatus PutByName(const TRec& rec, std::int32_t& id, TPlacement& how,
                  const TBeforeReuse& beforeReuse = nullptr);

// Sets the deleted bit of record Id, keeping every other byte. Found is false, and nothing
// is written or created, when the file is missing or Id names no record; WasDeleted, when
// given, says whether the record found was deleted already (nothing is written then).
template <class TRec> TStatus MarkDeleted(std::int32_t id, bool& found, bool* wasDeleted = nullptr);
