/*
 * Checks clock readings, delays, and date and time texts and indexes. The fixture replaces the
 * platform clock with FakeNow and a recorder for sleeps, so a test sets the time, calls a function
 * and compares exact numbers without waiting. Tests on plain TEST pass every value in and need no
 * clock. Many expected values are negative because the counters wrap in 32 bits.
 */
#include "time/DateTime.h"

#include "platform/LocalTime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// A clock that stands still at FakeNow and records the sleeps asked of it.
platform::TDateTime FakeNow;
// Holds only the sleeps of the current test, as SetUp empties it.
std::vector<std::int32_t> Slept;

class DateTimeClock : public ::testing::Test {
protected:
    void SetUp() override {
        Slept.clear();
        // The first hook reads FakeNow at each call, so a test can move the time with Set after
        // the hooks are in place.
        platform::SetClockHooks(
            {[] { return FakeNow; }, [](std::int32_t ms) { Slept.push_back(ms); }});
    }
    // The hooks are global; without the reset, later tests would still see the fake clock.
    void TearDown() override { platform::ResetClockHooks(); }

    static void Set(int year, int month, int day, int h = 0, int m = 0, int s = 0, int hu = 0) {
        FakeNow = {year, month, day, h, m, s, hu, 0};
    }
};

TEST_F(DateTimeClock, ReadsTheClock) {
    Set(2026, 12, 22, 23, 59, 58, 99);
    std::uint16_t year = 0;
    std::uint8_t month = 0, day = 0, hour = 0, minute = 0;
    Today(year, month, day);
    TimeNow(hour, minute);
    EXPECT_EQ(year, 2026);
    EXPECT_EQ(month, 12);
    EXPECT_EQ(day, 22);
    EXPECT_EQ(hour, 23);
    EXPECT_EQ(minute, 59);
    // 23 * 3600 + 59 * 60 + 58.
    EXPECT_EQ(SecondsOfDay(), 86398);
}

TEST_F(DateTimeClock, SecondsSince1970) {
    // As counting starts at day 1, each value is 86400 more than the usual Unix time. The 32-bit
    // limit is therefore reached on 18 January 2038, one day earlier than usual.
    struct {
        int Y, M, D, h, m, s;
        std::int32_t Want;
    } const cases[] = {
        {1970, 1, 1, 0, 0, 0, 86400}, // the first of January counts as day 1
        {1971, 1, 1, 0, 0, 0, 31622400},
        {1972, 3, 1, 0, 0, 0, 791 * 86400}, // after a leap day
        {1972, 2, 29, 23, 59, 59, 790 * 86400 + 86399},
        {2038, 1, 18, 3, 14, 7, 2147483647},
        {2038, 1, 19, 3, 14, 7, -2147397249}, // wraps modulo 2^32
        {2040, 1, 1, 0, 0, 0, -2085892096},
    };
    for (const auto& c : cases) {
        Set(c.Y, c.M, c.D, c.h, c.m, c.s);
        EXPECT_EQ(SecondsSince1970(), c.Want) << c.Y << "-" << c.M << "-" << c.D;
    }
}

TEST_F(DateTimeClock, TenthsSince1992) {
    // Day 2 gives 2 * 864000 tenths, the second adds 10 and the 25 hundredths add 2, with the rest
    // dropped: 1728012.
    Set(1992, 1, 2, 0, 0, 1, 25);
    EXPECT_EQ(TenthsSince1992(), 1728012);
    Set(1992, 1, 1, 23, 59, 59, 99);
    EXPECT_EQ(TenthsSince1992(), 864000 + 863999);
    Set(2000, 1, 1);
    EXPECT_EQ(TenthsSince1992(), -1769495296); // past 2147483647: wrapped
}

TEST_F(DateTimeClock, DatesOutsideTheRangesCountWithoutFault) {
    // These counters do not carry a month into the next year, as the calendar's DayNumber does.
    Set(1970, 13, 1);
    EXPECT_EQ(SecondsSince1970(), 86400); // month 13 counts as January
    Set(1970, 0, 1);
    EXPECT_EQ(SecondsSince1970(), 86400);
    Set(1960, 1, 1);
    EXPECT_EQ(SecondsSince1970(), 86400); // no whole years before 1970
    Set(65535, 12, 31, 23, 59, 59, 99);
    EXPECT_EQ(SecondsSince1970(), 199504767); // the last second of the year 65535, wrapped
    EXPECT_EQ(TenthsSince1992(), -652225025);
}

TEST_F(DateTimeClock, DelayAsksForTenMillisecondsPerHundredth) {
    // Only the first of these calls sleeps; zero and negative delays must not reach the hook at
    // all.
    Delay(25);
    Delay(0);
    Delay(-3);
    EXPECT_EQ(Slept, (std::vector<std::int32_t>{250}));
    Slept.clear();
    Delay(300000000); // 3e9 ms: more than one 32-bit sleep
    // Summed in 64 bits, since 3000000000 does not fit in 32. How the delay is split is left open,
    // as long as each part is positive and the total is right.
    std::int64_t total = 0;
    for (const std::int32_t ms : Slept) {
        EXPECT_GT(ms, 0);
        total += ms;
    }
    EXPECT_EQ(total, 3000000000LL);
}

TEST(DateTime, SecondsBetweenAcrossMidnight) {
    // A later start means midnight has passed: 100 - 86000 is -85900, and adding 86400 gives 500.
    EXPECT_EQ(SecondsBetween(86000, 100), 500);
    EXPECT_EQ(SecondsBetween(100, 86000), 85900);
    EXPECT_EQ(SecondsBetween(0, 86399), 86399);
    EXPECT_EQ(SecondsBetween(7, 7), 0);
    // True only on the exact second, not once it has passed.
    EXPECT_TRUE(AtSecond(5, 5));
    EXPECT_FALSE(AtSecond(5, 6));
    EXPECT_FALSE(AtSecond(6, 5));
    // Values far outside a day wrap in 32 bits instead of overflowing.
    EXPECT_EQ(SecondsBetween(-1, 2147483647), -2147483648 + 86400);
}

TEST(DateTime, DateText) {
    // The last two digits choose the ending: 111 ends in 11 and takes "th", 101 ends in 01 and
    // takes "st". Months outside 1 to 12 read as January.
    struct {
        int Y, M, D;
        const char* Want;
    } const cases[] = {
        {2001, 3, 22, "22nd March 2001"},       {2001, 3, 11, "11th March 2001"},
        {2001, 3, 12, "12th March 2001"},       {2001, 3, 13, "13th March 2001"},
        {2001, 3, 21, "21st March 2001"},       {2001, 3, 23, "23rd March 2001"},
        {2001, 3, 1, "1st March 2001"},         {2001, 3, 111, "111th March 2001"},
        {2001, 3, 101, "101st March 2001"},     {2001, 3, 0, "0th March 2001"},
        {1999, 0, 5, "5th January 1999"},       {1999, 13, 5, "5th January 1999"},
        {1999, 12, 255, "255th December 1999"}, {0, 9, 4, "4th September 0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateText(static_cast<std::uint16_t>(c.Y), static_cast<std::uint8_t>(c.M),
                           static_cast<std::uint8_t>(c.D)),
                  c.Want);
}

TEST(DateTime, HoursMinutes) {
    // Seconds are dropped, not rounded. Hours have two places, so 100 hours (360000) show as "Er"
    // while the minutes are still written.
    const std::pair<std::int32_t, const char*> cases[] = {
        {3661, "01:01"},   {86399, "23:59"},  {0, "00:00"},
        {360000, "Er:00"}, {359999, "99:59"}, {59, "00:00"},
    };
    for (const auto& [seconds, want] : cases)
        EXPECT_EQ(HoursMinutes(seconds), want) << seconds;
}

TEST(DateTime, DayIndex) {
    // The index is (year - 1980) * 372 + month * 31 + day, with every month counted as 31 days. It
    // orders dates, but differences are not true day counts. Years 80 to 99 mean 19xx and 0 to 79
    // mean 20xx, so year 0 gives 20 * 372 + 32 = 7472.
    struct {
        int D, M, Y;
        std::int32_t Want;
    } const cases[] = {
        {1, 1, 1980, 32},
        {1, 1, 80, 32},
        {1, 1, 0, 7472},
        {1, 1, 2048, 25328},
        {31, 12, 99, 19 * 372 + 372 + 31},
        {31, 12, 79, 99 * 372 + 403},
        {1, 1, 100, (100 - 1980 + 65536) * 372 + 32}, // not a two-digit year
        {1, 1, 1979, 65535 * 372 + 32},               // before 1980: after all later years
    };
    for (const auto& c : cases)
        EXPECT_EQ(DayIndex(static_cast<std::uint8_t>(c.D), static_cast<std::uint8_t>(c.M),
                           static_cast<std::uint16_t>(c.Y)),
                  c.Want)
            << c.D << "." << c.M << "." << c.Y;
    // Neighbours at a year end and a month end: 7471 against 7472, and 7502 against 7503.
    EXPECT_LT(DayIndex(31, 12, 1999), DayIndex(1, 1, 2000));
    EXPECT_LT(DayIndex(31, 1, 2000), DayIndex(1, 2, 2000));
}

TEST(DateTime, MinuteIndex) {
    // A month counts as 31 * 1440 = 44640 minutes and a year as twelve of those, 535680. Month and
    // day are not reduced by one, so the first minute of 1980 is 46080, not 0.
    EXPECT_EQ(MinuteIndex(0, 0, 1, 1, 1980), 44640 + 1440);
    EXPECT_EQ(MinuteIndex(23, 59, 31, 12, 2000), 20 * 535680 + 12 * 44640 + 31 * 1440 + 1439);
    EXPECT_LT(MinuteIndex(23, 59, 31, 12, 1999), MinuteIndex(0, 0, 1, 1, 2000));
    EXPECT_EQ(MinuteIndex(23, 59, 31, 12, 1979), 746632191); // 65535 years: wraps in 32 bits
    EXPECT_EQ(MinuteIndex(0, 0, 1, 1, 80), -271159808);      // no two-digit years: the year 80
}

TEST(DateTime, YearIsLeap) {
    EXPECT_FALSE(YearIsLeap(1900));
    EXPECT_FALSE(YearIsLeap(1999));
    EXPECT_TRUE(YearIsLeap(1996));
    EXPECT_TRUE(YearIsLeap(2000));
    // Year 0 follows the rule for multiples of 400, as 2000 does.
    EXPECT_TRUE(YearIsLeap(0));
}

} // namespace
