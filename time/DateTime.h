#pragma once
// Date and time: the clock read as numbers, an English date text, an hh:mm text,
// seconds-of-day arithmetic across midnight, ordering numbers for dates and file times,
// running counts of seconds since 1970 and of tenths of seconds since 1992, and a pause.
// Everything reads the local clock afresh, the date from platform/LocalTime.h and the time
// of day from Clock (time/Clock.h); days are counted by Calendar.h. Nothing keeps state,
// and a test sets the time with platform::SetClockHooks.
//
// The 32-bit counts are computed in unsigned 32-bit arithmetic and wrap modulo 2^32 into
// the signed result; no input makes them overflow.

#include "text/ShortStr.h"
#include "time/Calendar.h"

#include <cstdint>

// MonthName[m - 1] is the English name of month m; DaySuffix[d] the ordinal suffix of a
// number whose last digit is d ("th", "st", "nd", "rd", then "th").
inline constexpr ShortStr<12> MonthName[12] = {"January",   "February", "March",    "April",
                                               "May",       "June",     "July",     "August",
                                               "September", "October",  "November", "December"};
inline constexpr ShortStr<2> DaySuffix[10] = {"th", "st", "nd", "rd", "th",
                                              "th", "th", "th", "th", "th"};

// The current date and the current hour and minute.
void Today(std::uint16_t& year, std::uint8_t& month, std::uint8_t& day);
void TimeNow(std::uint8_t& hour, std::uint8_t& minute);
// hour * 3600 + minute * 60 + second, now: 0..86399.
std::int32_t SecondsOfDay();

// stop - start, plus 86400 when that is negative: for two SecondsOfDay readings the
// seconds from start to stop across midnight (0..86399). Other values follow the same
// rule in wrapping 32-bit arithmetic.
std::int32_t SecondsBetween(std::int32_t start, std::int32_t stop);
// SecondsBetween(start, stop) <= 0: for two readings, true exactly when they are equal.
bool AtSecond(std::int32_t start, std::int32_t stop);

// "22nd March 2001". A month outside 1..12 names January; the day is not checked against
// the month (day 0 is "0th", day 111 "111th").
ShortStr<255> DateText(std::uint16_t year, std::uint8_t month, std::uint8_t day);
// "hh:mm" of seconds (hours and minutes truncated toward zero); 100 hours or more show
// as "Er" before the colon.
ShortStr<255> HoursMinutes(std::int32_t seconds);

// (year - 1980) * 372 + month * 31 + day, with year - 1980 taken as a 16-bit unsigned
// number: ordering numbers for dates from 1980 on (years before 1980 come out larger
// than every later one). Years 0..79 mean 2000..2079 and 80..99 mean 1980..1999.
std::int32_t DayIndex(std::uint8_t day, std::uint8_t month, std::uint16_t year);
// The same in minutes: (year - 1980, 16-bit unsigned) * 535680 + month * 44640 +
// day * 1440 + hour * 60 + minute, wrapping in 32 bits. No two-digit years here.
std::int32_t MinuteIndex(std::uint8_t hour, std::uint8_t minute, std::uint8_t day,
                         std::uint8_t month, std::uint16_t year);

// IsLeapYear (Gregorian: divisible by 4 and not by 100, or by 400) under the name the
// server's code calls it by.
inline bool YearIsLeap(std::uint16_t year) {
    return IsLeapYear(year);
}

// Days since the end of 1969 (1 January 1970 is day 1) times 86400, plus SecondsOfDay:
// 86400 at midnight starting 1 January 1970. Date and time are two clock readings. A
// month outside 1..12 from the clock counts as January; years before 1970 count no
// whole years.
std::int32_t SecondsSince1970();
// Tenths of seconds, counted as SecondsSince1970 counts seconds but from 1992 on
// (2 January 1992 00:00:01.25 is 1728012). The value wraps past 2147483647 about 6.8
// years after the start of 1992: use only differences between nearby readings.
std::int32_t TenthsSince1992();

// Suspends the calling thread for n hundredths of a second; n <= 0 returns at once.
void Delay(std::int32_t n);
