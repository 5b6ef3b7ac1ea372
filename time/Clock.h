#pragma once
// TClock: the stateless clock behind the record file's open retry. Time of day is counted
// in milliseconds since local midnight, with a resolution of 10 ms.

#include <cstdint>

class TClock {
public:
    void Sleep(std::int32_t ms) const;
    // ((hours * 60 + minutes) * 60 + seconds) * 1000 + hundredths * 10
    std::int32_t Now() const;
    // Milliseconds from the reading Start to Now, counted across midnight when Now < Start.
    std::int32_t Elapsed(std::int32_t start) const;
};

// The one clock instance of the process.
extern const TClock Clock;
