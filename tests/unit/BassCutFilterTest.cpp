/*
 * Checks BassCutFilter's coefficient at 48 kHz, its removal of a constant, its restart after a
 * NaN, and that processPair matches two filters run one by one, bit for bit in samples and end
 * states.
 */
#include "engine/BassCutFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

TEST (BassCutFilter, RemovesDirectCurrentAndKeepsTheCorner)
{
    BassCutFilter filter;
    filter.setOn (true);
    filter.setRate (48000.0f);
    // 2π × 400 / 48,000 ≈ 0.05236, so about 0.94764 is expected, compared exactly.
    EXPECT_EQ (filter.coefficient.load(), 1.0f - 6.2831855f * 400.0f / 48000.0f);

    std::vector<float> constant (48000, 1.0f);
    // One second of constant 1 at gain 1 must decay to below 1e-6 by the last sample.
    filter.process (constant.data(), (int) constant.size(), 1.0f);
    EXPECT_LT (std::abs (constant.back()), 1e-6f);
    EXPECT_EQ (constant.front(), 1.0f); // y = a * 0 + (1 - 0)
}

TEST (BassCutFilter, RecoversFromANonFiniteInput)
{
    BassCutFilter filter;
    filter.setRate (48000.0f);

    std::vector<float> block (64, 0.25f);
    block[10] = std::numeric_limits<float>::quiet_NaN();
    filter.process (block.data(), (int) block.size(), 1.0f);

    std::vector<float> next (64, 0.25f);
    filter.process (next.data(), (int) next.size(), 2.0f);

    for (const float sample : next)
        ASSERT_TRUE (std::isfinite (sample));
    EXPECT_EQ (next[0], 0.5f); // restarted from rest, scaled by the gain
}

TEST (BassCutFilter, PairRunsEachChannelAsItsOwnFilterDoes)
{
    BassCutFilter single[2], pair[2];
    // In both sets channel 0 keeps its default switch and channel 1 is switched on, so the pair
    // must run two differently set filters.
    for (auto* filters : { single, pair })
    {
        filters[0].setRate (48000.0f);
        filters[1].setOn (true);
        filters[1].setRate (48000.0f);
    }

    std::vector<float> expected[2], actual[2];
    for (int c = 0; c < 2; ++c)
    {
        for (int i = 0; i < 300; ++i)
            expected[c].push_back (std::sin (0.01f * (float) (i * (c + 3))) +
                                   (i == 100 && c == 1 ? std::nanf ("") : 0.0f));
        actual[c] = expected[c];
    }

    // Two blocks, so that the second starts from the states the first left; the NaN restarts channel 1 alone.
    for (const auto& [start, length] : { std::pair { 0, 170 }, std::pair { 170, 130 } })
    {
        for (int c = 0; c < 2; ++c)
            single[c].process (expected[c].data() + start, length, 0.7f);
        BassCutFilter::processPair (pair[0], pair[1], actual[0].data() + start, actual[1].data() + start, length, 0.7f);
    }

    for (int c = 0; c < 2; ++c)
    {
        ASSERT_EQ (std::memcmp (expected[c].data(), actual[c].data(), expected[c].size() * sizeof (float)), 0) << c;
        // After the samples, the states x1 and y1 each filter kept must also match.
        EXPECT_EQ (pair[c].x1, single[c].x1);
        EXPECT_EQ (pair[c].y1, single[c].y1);
    }
}
