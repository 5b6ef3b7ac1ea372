/*
 * Holds the process's single wait setting, which TRecFile::OpenWith looks up at every open.
 */
#include "io/LockWait.h"

namespace {

TLockWait Current;

} // namespace

void SetLockWait(const TLockWait& wait) {
    Current = wait;
}

const TLockWait& LockWait() {
    return Current;
}
