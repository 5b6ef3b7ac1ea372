#pragma once
// Gregorian dates as a running day count: 1 January 1980 is day 1, 2 January 1980 day 2,
// and so on. Weekdays run 0 = Sunday to 6 = Saturday.
//
// The count goes on below day 1 for earlier dates (31 December 1979 is day 0), in the
// Gregorian calendar throughout, so that every operation answers for any input:
//   - a month outside 1 to 12 carries into the year (month 13 is January of the next
//     year, month 0 December of the year before);
//   - a day outside the month counts on from the month's first day (day 0 is the last
//     day of the month before, day 32 of January is 1 February);
//   - day numbers below 1 give dates before 1980.
// Day counts beyond the 32-bit range (dates some 5.8 million years away) stop at its ends.

#include <cstdint>

bool IsLeapYear(std::int32_t year);
std::int32_t DayNumber(std::int32_t year, std::int32_t month, std::int32_t day);
// The date of day N: Month 1 to 12 and Day 1 to the month's length, for every N.
void DateOfDayNumber(std::int32_t n, std::int32_t& year, std::int32_t& month, std::int32_t& day);
std::int32_t DayOfWeek(std::int32_t year, std::int32_t month, std::int32_t day);
// Moves the date by Delta days; the date written back is always a proper one.
void AddDays(std::int32_t& year, std::int32_t& month, std::int32_t& day, std::int16_t delta);
