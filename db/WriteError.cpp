/*
 * Keeps one process-wide error number, which each CloseWritten call overwrites.
 */
#include "db/WriteError.h"

#include "support/RecFile.h"

namespace {
int LastError = 0;
}

int LastWriteError() {
    return LastError;
}

void SetLastWriteError(int error) {
    LastError = error;
}

bool CloseWritten(TRecFile& f, bool ok, int error) {
    f.Close();
    // An earlier failure keeps its own error, whatever the close reports.
    if (ok && f.Status != 0) {
        ok = false;
        error = f.Status;
    }
    SetLastWriteError(ok ? 0 : error);
    return ok;
}
