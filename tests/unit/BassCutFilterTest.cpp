#include "engine/BassCutFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

TEST (BassCutFilter, RemovesDirectCurrentAndKeepsTheCorner)
{
    BassCutFilter filter;
    filter.setOn (true);
    filter.setRate (48000.0f);
    EXPECT_EQ (filter.coefficient.load(), 1.0f - 6.2831855f * 400.0f / 48000.0f);

    std::vector<float> constant (48000, 1.0f);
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
