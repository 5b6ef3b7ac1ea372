#include "db/WriteError.h"

namespace {
int LastError = 0;
}

int LastWriteError() {
    return LastError;
}

void SetLastWriteError(int error) {
    LastError = error;
}
