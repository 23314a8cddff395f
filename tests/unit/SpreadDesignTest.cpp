/*
 * Pins the spread design to reference numbers. It checks the chaotic DesignSequence after given
 * warm-ups and the delay lengths for every channel and unit across spreads and sample rates. It
 * also checks the half-microsecond values searched for full spread and the properties those values
 * and the final seed must keep. Every comparison is exact, so a change anywhere in the arithmetic,
 * even in the last bit of a double, makes a test fail.
 */
#include "engine/DesignSequence.h"
#include "engine/SpreadDesign.h"

#include <gtest/gtest.h>

// Expected values come from tools/design_lengths.py, which re-derives them with Python's own arithmetic.

namespace
{
    using Lengths = int[SpreadDesign::channels][SpreadDesign::unitsPerChannel];

    struct DesignCase
    {
        float spread;
        float rate;
        Lengths lengths;
    };

    // Rows are channels and columns are units; the zero-spread case at 8000 Hz reaches lengths of
    // 1 and 0.
    const DesignCase designCases[] = {
        { 0.0f, 44100.0f, { { 48, 32, 27, 21, 8, 14, 11, 11 }, { 48, 39, 26, 22, 9, 9, 6, 2 } } },
        { 0.5f,
          44100.0f,
          { { 3355, 2169, 1407, 912, 584, 386, 252, 166 }, { 3355, 2175, 1406, 913, 585, 381, 246, 158 } } },
        { 1.0f,
          44100.0f,
          { { 13278, 8578, 5547, 3586, 2311, 1502, 972, 632 }, { 13278, 8585, 5546, 3587, 2312, 1496, 967, 623 } } },
        { 0.0f, 48000.0f, { { 52, 35, 29, 23, 8, 16, 12, 12 }, { 52, 42, 29, 24, 10, 10, 6, 3 } } },
        { 0.5f,
          48000.0f,
          { { 3652, 2361, 1531, 993, 635, 420, 274, 181 }, { 3652, 2367, 1531, 994, 637, 414, 268, 172 } } },
        { 1.0f,
          48000.0f,
          { { 14452, 9337, 6037, 3904, 2515, 1635, 1058, 688 }, { 14452, 9344, 6037, 3904, 2517, 1629, 1052, 678 } } },
        { 1.0f,
          192000.0f,
          { { 57810, 37348, 24150, 15616, 10063, 6541, 4234, 2753 },
            { 57810, 37378, 24149, 15619, 10069, 6517, 4211, 2714 } } },
        // Below about 21 kHz the shortest units reach 0 or 1 samples.
        { 0.0f, 8000.0f, { { 8, 5, 4, 3, 1, 2, 2, 2 }, { 8, 7, 4, 4, 1, 1, 1, 0 } } },
    };
} // namespace

TEST (DesignSequence, ValuesAfterEachWarmUpMatchTheReference)
{
    struct Case
    {
        int warmUp;
        double state;
        double next;
    };

    // Exact doubles: the sequence is chaotic, so any deviation in its arithmetic shows within a few steps.
    const Case cases[] = {
        { 112, 19.73258386906508, 0.37486614968747745 },
        { 213, 19.929902044408948, 0.20099549973593867 },
        { 1239, 19.700852743290284, 0.12359881280832496 },
    };

    for (const auto& c : cases)
    {
        DesignSequence sequence;
        // skip advances the sequence by warmUp steps before anything is compared.
        sequence.skip (c.warmUp);
        EXPECT_EQ (sequence.state(), c.state) << "warm-up " << c.warmUp;
        EXPECT_EQ (sequence.next(), c.next) << "warm-up " << c.warmUp;
        // After next the state equals the value returned plus 19, for example 0.37486614968747745
        // + 19 for warm-up 112.
        EXPECT_EQ (sequence.state(), c.next + 19.0) << "warm-up " << c.warmUp;
    }
}

TEST (SpreadDesign, LengthsMatchTheReferenceAcrossSpreadsAndRates)
{
    for (const auto& c : designCases)
    {
        const auto design = computeSpreadDesign (c.spread, c.rate);

        for (int ch = 0; ch < SpreadDesign::channels; ++ch)
            for (int k = 0; k < SpreadDesign::unitsPerChannel; ++k)
                EXPECT_EQ (design.lengths[ch][k], c.lengths[ch][k])
                    << "spread " << c.spread << " rate " << c.rate << " channel " << ch << " unit " << k;
    }
}

TEST (SpreadDesign, SearchedHalfMicrosecondsForFullSpread)
{
    // Only channel 0 is checked; the same values are expected at 44100 and 96000 Hz.
    const int expected[SpreadDesign::unitsPerChannel] = { 602197, 389047, 251567, 162671, 104827, 68141, 44111, 28687 };

    // n does not depend on the rate; only the final conversion to samples does.
    for (const float rate : { 44100.0f, 96000.0f })
    {
        const auto design = computeSpreadDesign (1.0f, rate);

        for (int k = 0; k < SpreadDesign::unitsPerChannel; ++k)
            EXPECT_EQ (design.halfMicroseconds[0][k], expected[k]) << "unit " << k << " rate " << rate;
    }
}

TEST (SpreadDesign, SearchedValuesHaveNoSmallDivisorAndSeedRestartsEveryDesign)
{
    for (const float spread : { 0.0f, 0.3f, 1.0f })
    {
        // Three spreads at one rate; finalSeed must come out the same for each.
        const auto design = computeSpreadDesign (spread, 44100.0f);

        for (const auto& row : design.halfMicroseconds)
        {
            for (const int n : row)
            {
                ASSERT_EQ (n % 2, 1) << n;
                // Odd divisors from 3 while d squared stays within n / 2, so not up to sqrt(n):
                // for 28687, n / 2 is 14343 and d runs up to 119.
                for (int d = 3; d * d <= n / 2; d += 2)
                    ASSERT_NE (n % d, 0) << n << " divisible by " << d;
            }
        }

        // 112 warm-up steps plus one per unit, whatever the spread.
        EXPECT_EQ (design.finalSeed, 19.064632211716685) << "spread " << spread;
    }
}
