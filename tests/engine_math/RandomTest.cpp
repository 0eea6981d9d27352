// The shared random generator: inclusive bounds, reversed bounds and repeatability.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <vector>

#include "Engine/Math.h"

using Engine::Math::CRandom;

namespace {

TEST(EngineRandom, GetIntReachesBothBoundsAndNothingOutside) {
    struct Case { s32 min, max; };
    const std::vector<Case> cases = {{0, 1}, {0, 2}, {-2, 2}, {9, 11}, {-5, -3}};
    CRandom random;
    for (const Case& c : cases) {
        std::map<s32, int> seen;
        // Draws grow with the number of values, so each value is expected 2000 times whatever the
        // range: {-2, 2} has 5 values and gets 10000 draws.
        const int draws = 2000 * (c.max - c.min + 1);
        for (int i = 0; i < draws; ++i) {
            const s32 v = random.GetInt(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LE(v, c.max);
            ++seen[v];
        }
        // With the bounds asserted above, a full count of distinct values proves that both ends
        // came up.
        ASSERT_EQ(seen.size(), static_cast<size_t>(c.max - c.min + 1)) << c.min << ".." << c.max;
        for (const auto& [value, count] : seen) {
            // With five values the standard deviation is sqrt(10000 * 0.2 * 0.8) = 40, so a margin
            // of 300 is more than seven deviations.
            EXPECT_GT(count, 1700) << value;  // about 2000 each when uniform
            EXPECT_LT(count, 2300) << value;
        }
    }
}

TEST(EngineRandom, GetIntWithMaxBelowMinGivesMinAndDrawsNothing) {
    CRandom random(7);
    // A twin with the same seed that makes none of the GetInt calls; the equal Next() at the end
    // shows that those calls left the state alone.
    CRandom untouched(7);
    EXPECT_EQ(random.GetInt(0, -1), 0);
    EXPECT_EQ(random.GetInt(5, 3), 5);
    EXPECT_EQ(random.GetInt(4, 4), 4);
    EXPECT_EQ(random.GetInt(INT_MAX, INT_MIN), INT_MAX);
    EXPECT_EQ(random.Next(), untouched.Next());
}

TEST(EngineRandom, GetIntHandlesTheWidestRanges) {
    CRandom random;
    bool negative = false, positive = false;
    for (int i = 0; i < 200; ++i) {
        // This range holds 2^32 values, so a count of max - min + 1 kept in 32 bits would wrap to
        // 0.
        const s32 v = random.GetInt(INT_MIN, INT_MAX);
        negative |= v < 0;
        positive |= v > 0;
        const s32 top = random.GetInt(INT_MAX - 1, INT_MAX);
        EXPECT_GE(top, INT_MAX - 1);
        const s32 turn = random.GetInt(0, 0x10000);
        EXPECT_GE(turn, 0);
        EXPECT_LE(turn, 0x10000);
    }
    EXPECT_TRUE(negative && positive);
}

TEST(EngineRandom, GetFloatStaysBetweenTheBoundsInEitherOrder) {
    struct Case { f32 a, b; };
    const std::vector<Case> cases = {{0.0f, 1.0f}, {-15.0f, 15.0f}, {1.0f, -1.0f}, {360.0f, 40.0f}, {0.95f, 1.05f}};
    CRandom random;
    for (const Case& c : cases) {
        const f32 lo = std::min(c.a, c.b), hi = std::max(c.a, c.b);
        // Started at the opposite ends, so the first draw replaces both.
        f32 smallest = hi, largest = lo;
        double sum = 0;
        const int draws = 20000;
        for (int i = 0; i < draws; ++i) {
            const f32 v = random.GetFloat(c.a, c.b);
            ASSERT_GE(v, lo) << c.a << ", " << c.b;
            ASSERT_LE(v, hi) << c.a << ", " << c.b;
            smallest = std::min(smallest, v);
            largest = std::max(largest, v);
            sum += v;
        }
        // Spread over the whole range, centred on its middle.
        EXPECT_LT(smallest, lo + (hi - lo) * 0.01f);
        EXPECT_GT(largest, hi - (hi - lo) * 0.01f);
        // The mean of 20000 uniform draws has a standard error of about 0.002 of the range, so
        // 0.02 allows roughly ten of them.
        EXPECT_NEAR(sum / draws, (lo + hi) / 2.0, (hi - lo) * 0.02);
    }
    EXPECT_EQ(random.GetFloat(2.5f, 2.5f), 2.5f);
}

TEST(EngineRandom, SameSeedGivesTheSameSequence) {
    auto draw = [](CRandom& r) {
        std::vector<s64> values;
        for (int i = 0; i < 50; ++i) {
            values.push_back(r.GetInt(0, 1000));
            // Scaled to whole millionths so that float draws share one integer list with the int
            // draws, and mixing both kinds checks that they advance one state alike.
            values.push_back(static_cast<s64>(r.GetFloat(-1.0f, 1.0f) * 1e6f));
        }
        return values;
    };
    CRandom a, b;  // the default seed is fixed
    EXPECT_EQ(draw(a), draw(b));
    CRandom c(12345), d(12345), e(12346);
    const auto fromC = draw(c);
    EXPECT_EQ(fromC, draw(d));
    EXPECT_NE(fromC, draw(e));
    // By now c has moved on by a whole draw() run, so matching fromC again needs Seed to restart
    // the sequence completely.
    c.Seed(12345);
    EXPECT_EQ(draw(c), fromC);
}

}  // namespace
