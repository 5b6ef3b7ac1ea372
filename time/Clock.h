#pragma once
// TClock: the one reading of the time of day, which the record file's open retry and the
// date and time texts of DateTime.h take alike. Time of day is counted in milliseconds
// since local midnight, with a resolution of 10 ms; the clock keeps no state, and a test
// sets it with platform::SetClockHooks.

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

// stop - start, plus dayLength when that is negative: for two readings of the time of day
// in units of which a day holds dayLength, the time from start to stop, counted across
// midnight when stop is the smaller. The arithmetic wraps in 32 bits, so no values make it
// overflow.
std::int32_t AcrossMidnight(std::int32_t start, std::int32_t stop, std::int32_t dayLength);
