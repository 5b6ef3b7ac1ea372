#pragma once
// The outcome of a database operation: success, or which file failed, whether reading or
// writing it failed, and the system's error number. The front end only formats it.

#include "text/ShortStr.h"

#include <cstdint>

enum class TDbOp : std::uint8_t { opRead, opWrite };

struct TDbStatus {
    int Error = 0; // 0 = success
    TDbOp Op = TDbOp::opRead;
    ShortStr<255> File;

    bool Ok() const { return Error == 0; }
    static TDbStatus ReadFailed(const ShortStr<255>& file, int error) {
        return {error, TDbOp::opRead, file};
    }
    static TDbStatus WriteFailed(const ShortStr<255>& file, int error) {
        return {error, TDbOp::opWrite, file};
    }
};
