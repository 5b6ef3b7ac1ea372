#pragma once
// Why the last write operation failed. The write operations (WriteUser, WriteGroup,
// WriteShare, AddMember, RemoveMember) answer only true or false; a caller that must tell
// people why a write failed asks here right after the call.

class TRecFile;

// The error number of the last write operation's failure: 0 after a success, and after a
// refusal that is no system error (RemoveMember without a membership file).
int LastWriteError();

// Set by the write operations themselves.
void SetLastWriteError(int error);

// Ends a write operation: closes F and records the outcome. Ok and Error are the
// operation's own result; a close that fails after a good write makes it a failure as well,
// since some file systems (network ones) report a full disk or a lost write only there.
// Returns the final result.
bool CloseWritten(TRecFile& f, bool ok, int error);
