#pragma once
// Reading and writing single user, group and share records. Each call is one short episode
// of its own: it opens the file (reads: read-only, others may still read; writes:
// read/write, others shut out), does its work and closes the file, waiting while another
// program holds it. A write is whole or absent and on the device when it succeeds (see
// db/RecordWrite.h, which also has the forms that say why a write failed). Nothing is
// printed.

#include "db/Records.h"
#include "platform/Status.h"

#include <cstdint>

// Each true/false form below takes an optional Why: given, it receives the outcome, so that
// a false tells a failure (an error, with the file) from plain absence (Ok).

// Reads record Id into Buf and sets Buf.Id. False, with Buf untouched, when the file is
// missing (it is not created), Id is negative or not below the number of records, or the
// read fails. Deleted records are read like any other.
bool ReadUser(TUserBuf& buf, std::int32_t id, TStatus* why = nullptr);
bool ReadGroup(TGroupBuf& buf, std::int32_t id, TStatus* why = nullptr);
bool ReadShare(TShareBuf& buf, std::int32_t id, TStatus* why = nullptr);

// Writes the record part of Buf at Buf.Id, creating the file when it is missing. An Id at or
// past the end appends: Buf.Id becomes the index written (set before the write). A
// negative Id writes nothing. True only when the whole record was written and synced.
bool WriteUser(TUserBuf& buf, TStatus* why = nullptr);
bool WriteGroup(TGroupBuf& buf, TStatus* why = nullptr);
bool WriteShare(TShareBuf& buf, TStatus* why = nullptr);

// The first user record whose name equals Name exactly (case-sensitive), deleted or not.
// False, with Buf untouched, when there is none or the file is missing.
bool FindUserByName(TUserBuf& buf, const ShortStr<255>& name, TStatus* why = nullptr);

// The same search, reading the user file only up to the record found, and telling a read
// error from "no such user": Found says whether Buf was filled.
TStatus FindUser(const ShortStr<255>& name, TUserBuf& buf, bool& found);

// The first group record whose name equals Name exactly (case-sensitive), deleted or not,
// found the way FindUser finds users.
TStatus FindGroup(const ShortStr<255>& name, TGroupBuf& buf, bool& found);

// Reads group Id, telling a read error from "no such group".
TStatus ReadGroupAt(std::int32_t id, TGroupBuf& buf, bool& found);
