/*
 * Checks a calendar that counts days from 1 January 1980 as day 1 and converts in both directions.
 * The helpers wrap the functions that write through reference parameters, so that whole dates can
 * be compared in one expression. Known dates come first, then a sweep over every day up to 2100
 * against the C library, then input outside the normal ranges.
 */
#include "time/Calendar.h"

#include <gtest/gtest.h>

#include <ctime>
#include <limits>

namespace {

struct TDate {
    std::int32_t Year, Month, Day;
    bool operator==(const TDate&) const = default;
};

TDate DateOf(std::int32_t n) {
    TDate d{};
    DateOfDayNumber(n, d.Year, d.Month, d.Day);
    return d;
}

// The date is taken by value, so AddDays changes only this copy and the caller's date stays as it
// was.
TDate Add(TDate d, std::int16_t delta) {
    AddDays(d.Year, d.Month, d.Day, delta);
    return d;
}

// The month must be 1 to 12, as it indexes the table. February relies on IsLeapYear, which is
// itself under test, so the sweep also leans on the comparison with the C library.
std::int32_t MonthLength(std::int32_t year, std::int32_t month) {
    static const std::int32_t days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

TEST(Calendar, LeapYears) {
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_TRUE(IsLeapYear(1980));
    EXPECT_TRUE(IsLeapYear(2024));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_FALSE(IsLeapYear(2100));
    EXPECT_FALSE(IsLeapYear(1981));
}

TEST(Calendar, DayNumbersAndBack) {
    EXPECT_EQ(DayNumber(1980, 1, 1), 1);
    EXPECT_EQ(DayNumber(1980, 12, 31), 366);
    EXPECT_EQ(DayNumber(1981, 1, 1), 367);
    // Twenty years with five leap days make 7305 days; January and February 2000 add 60, so 1
    // March is day 7366.
    EXPECT_EQ(DayNumber(2000, 3, 1), 7366);
    EXPECT_EQ(DateOf(366), (TDate{1980, 12, 31}));
    EXPECT_EQ(DateOf(367), (TDate{1981, 1, 1}));
    EXPECT_EQ(DateOf(60), (TDate{1980, 2, 29}));
    // Weekdays count from Sunday as 0, the same as tm_wday, which the sweep below compares with.
    EXPECT_EQ(DayOfWeek(1980, 1, 6), 0);
    EXPECT_EQ(DayOfWeek(1980, 1, 5), 6);
    EXPECT_EQ(DayOfWeek(1980, 1, 1), 2);
}

TEST(Calendar, EveryDayFrom1980To2100RoundTripsAndMatchesTheCLibrary) {
    // Goes up by one for each day across month and year ends, so a gap or a repeated number shows
    // at once.
    std::int32_t expected = 1;
    for (std::int32_t y = 1980; y <= 2100; ++y) {
        for (std::int32_t m = 1; m <= 12; ++m) {
            for (std::int32_t d = 1; d <= MonthLength(y, m); ++d, ++expected) {
                const std::int32_t n = DayNumber(y, m, d);
                ASSERT_EQ(n, expected) << y << "-" << m << "-" << d;
                ASSERT_EQ(DateOf(n), (TDate{y, m, d})) << n;
                std::tm tm{};
                tm.tm_year = y - 1900;
                tm.tm_mon = m - 1;
                tm.tm_mday = d;
                // Noon, with daylight saving left for the library to work out, keeps a one-hour
                // shift from moving the date to a neighbouring day.
                tm.tm_hour = 12;
                tm.tm_isdst = -1;
                // mktime fills in tm_wday, so it has to run before the weekday is read.
                ASSERT_NE(std::mktime(&tm), std::time_t(-1));
                ASSERT_EQ(DayOfWeek(y, m, d), tm.tm_wday) << y << "-" << m << "-" << d;
            }
        }
    }
}

TEST(Calendar, AddDays) {
    EXPECT_EQ(Add({1981, 2, 28}, 1), (TDate{1981, 3, 1}));
    EXPECT_EQ(Add({1980, 3, 1}, -1), (TDate{1980, 2, 29}));
    EXPECT_EQ(Add({1999, 12, 31}, 1), (TDate{2000, 1, 1}));
    // The largest and smallest 16-bit steps; the second one lands well before 1980.
    EXPECT_EQ(Add({2000, 1, 1}, 32767), (TDate{2089, 9, 17}));
    EXPECT_EQ(Add({2000, 1, 1}, -32768), (TDate{1910, 4, 15}));
}

TEST(Calendar, OutOfRangeInputCountsOn) {
    // Before 1980 the count goes on below day 1.
    EXPECT_EQ(DayNumber(1979, 12, 31), 0);
    // 1979 has 365 days and its last one is day 0, so its first is -364.
    EXPECT_EQ(DayNumber(1979, 1, 1), -364);
    EXPECT_EQ(DateOf(0), (TDate{1979, 12, 31}));
    EXPECT_EQ(DateOf(-364), (TDate{1979, 1, 1}));
    // Weekdays must stay within 0 to 6 for day numbers of 0 and below as well.
    EXPECT_EQ(DayOfWeek(1979, 12, 31), 1);
    EXPECT_EQ(DayOfWeek(1969, 7, 20), 0);
    EXPECT_EQ(Add({1980, 1, 1}, -1), (TDate{1979, 12, 31}));
    // Months carry into the year, days count on from the first of the month.
    EXPECT_EQ(DayNumber(1980, 13, 1), DayNumber(1981, 1, 1));
    EXPECT_EQ(DayNumber(1981, 0, 1), DayNumber(1980, 12, 1));
    EXPECT_EQ(DayNumber(1981, -11, 1), DayNumber(1980, 1, 1));
    EXPECT_EQ(DayNumber(1980, 1, 0), 0);
    EXPECT_EQ(DayNumber(1980, 1, 32), DayNumber(1980, 2, 1));
    // Adding 0 days still puts the date in order: February 1980 has 29 days, so the 30th becomes 1
    // March.
    EXPECT_EQ(Add({1980, 2, 30}, 0), (TDate{1980, 3, 1}));
    EXPECT_EQ(Add({1980, 0, 0}, 0), (TDate{1979, 11, 30}));
    // The ends of the 32-bit range neither crash nor wrap.
    constexpr std::int32_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t hi = std::numeric_limits<std::int32_t>::max();
    // Results beyond the range stop at its ends instead.
    EXPECT_EQ(DayNumber(hi, hi, hi), hi);
    EXPECT_EQ(DayNumber(lo, lo, lo), lo);
    for (const std::int32_t n : {lo, hi, -1, 1})
        EXPECT_EQ(DayNumber(DateOf(n).Year, DateOf(n).Month, DateOf(n).Day), n);
    TDate top = DateOf(hi);
    // There is no later day number, so adding a day leaves the last date as it is.
    EXPECT_EQ(Add(top, 1), top);
}

} // namespace
