// The clock and random source: system values by default, fixed and repeatable under an override.
#include "platform/base/Clock.h"
#include "platform/base/Espera.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>

using base::Clock;
using base::ClockOverride;

// Exercises the clock first against the system and then under ClockOverride, a scoped object that
// freezes the time and can seed the random source. Overrides nest, and the end of a scope brings
// back what was in force before it, so the tests use blocks to control when that happens.
TEST(Clock, FollowsTheSystemWithoutOverride)
{
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime now = Clock::now();
    EXPECT_GE(now, before);
    EXPECT_LE(now, QDateTime::currentDateTime());
    EXPECT_EQ(Clock::today(), Clock::now().date());
}

TEST(Clock, OverrideFixesSetsAndStepsTimeAndRestoresOnExit)
{
    const QDateTime fixed(QDate(2024, 12, 31), QTime(23, 59, 59));
    {
        ClockOverride clock(fixed);
        EXPECT_EQ(Clock::now(), fixed);
        EXPECT_EQ(Clock::now(), fixed); // does not move by itself
        // One second past 23:59:59 on the last day of the year, so the date and the year must
        // change as well.
        clock.advance(1000);
        EXPECT_EQ(Clock::today(), QDate(2025, 1, 1));
        {
            const ClockOverride inner(QDateTime(QDate(2000, 1, 1), QTime(8, 0)));
            EXPECT_EQ(Clock::today(), QDate(2000, 1, 1));
        }
        // The inner override gives back the outer time as already advanced, not the time the outer
        // one started with.
        EXPECT_EQ(Clock::now(), QDateTime(QDate(2025, 1, 1), QTime(0, 0)));
        clock.set(fixed);
        EXPECT_EQ(Clock::now(), fixed);
    }
    const QDateTime before = QDateTime::currentDateTime();
    EXPECT_GE(Clock::now(), before); // back on the system clock
}

TEST(Clock, RandomIntStaysInRangeAndReachesBothEnds)
{
    std::set<int> seen;
    // Seven values are possible, so 2000 draws make missing one of them practically impossible.
    for (int i = 0; i < 2000; ++i) {
        const int v = Clock::randomInt(-3, 3);
        ASSERT_GE(v, -3);
        ASSERT_LE(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 7u);
    EXPECT_EQ(Clock::randomInt(5, 5), 5);
    // Bounds given in reverse order are accepted and still limit the result to 8 to 10.
    const int swapped = Clock::randomInt(10, 8);
    EXPECT_TRUE(swapped >= 8 && swapped <= 10) << swapped;
    // This range has 2^32 values, more than an int can count. Every result is valid, so there is
    // nothing to compare.
    const int wide = Clock::randomInt(INT_MIN, INT_MAX); // the full range does not overflow
    (void)wide;
}

TEST(Clock, OverrideSeedRepeatsTheRandomSequence)
{
    // Each call creates its own override, so the seeded sequence starts afresh and both calls draw
    // the same values.
    auto draw = [] {
        const ClockOverride clock(QDateTime(QDate(2024, 1, 1), QTime(0, 0)), 42);
        return std::make_pair(Clock::randomBytes(16), Clock::randomInt(0, 1000000));
    };
    const auto first = draw();
    EXPECT_EQ(first.first.size(), 16);
    EXPECT_EQ(draw(), first);
    EXPECT_NE(Clock::randomBytes(16), Clock::randomBytes(16)); // the system source does not repeat
}

TEST(Clock, WaitingUnderAnOverrideMovesTheFixedTimeOnInsteadOfSleeping)
{
    const QDateTime inicio(QDate(2026, 3, 4), QTime(10, 0));
    ClockOverride relogio(inicio);
    base::esperar(1500);
    base::esperar(0);
    // Zero and negative waits add nothing; the clock must not go back by 5 ms.
    base::esperar(-5);
    EXPECT_EQ(Clock::now(), inicio.addMSecs(1500));
}
