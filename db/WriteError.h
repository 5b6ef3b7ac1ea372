#pragma once
// Why the last write operation failed. The write operations (WriteUser, WriteGroup,
// WriteShare, AddMember, RemoveMember) answer only true or false; a caller that must tell
// people why a write failed asks here right after the call.

// The error number of the last write operation's failure: 0 after a success, and after a
// refusal that is no system error (RemoveMember without a membership file).
int LastWriteError();

// Set by the write operations themselves.
void SetLastWriteError(int error);
