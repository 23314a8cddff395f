#include "engine/SimdPath.h"
#include "engine/SpreadAllpass.h"
#include "engine/SpreadDesign.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <complex>
#include <cstdint>
#include <initializer_list>
#include <thread>
#include <vector>

namespace
{
    constexpr float g = SpreadDesign::coefficient;

    void designUnit (SpreadAllpass& unit, int length)
    {
        unit.setCoefficient (g);
        unit.resize (length);
        unit.clear();
    }

    std::vector<float> impulseResponse (SpreadAllpass& unit, int numSamples, int impulseAt = 0)
    {
        std::vector<float> out ((size_t) numSamples);
        for (int n = 0; n < numSamples; ++n)
            out[(size_t) n] = unit.processSample (n == impulseAt ? 1.0f : 0.0f);
        return out;
    }

    // Deterministic white noise in [-1, 1).
    struct Noise
    {
        uint32_t state = 12345;

        float next()
        {
            state = state * 1664525u + 1013904223u;
            return (float) (state >> 8) / 8388608.0f - 1.0f;
        }
    };

    // The same noise through one unit sample by sample and through a twin span by span, in spans of the given
    // sizes: every span sample must be the step's output plus 1e-10, and both must end at the same index and
    // last output.
    void expectSpansMatchSampleSteps (int length, std::initializer_list<int> spanSizes)
    {
        SpreadAllpass bySample, bySpan;
        designUnit (bySample, length);
        designUnit (bySpan, length);

        Noise noise;
        std::vector<float> block;

        for (const int spanSize : spanSizes)
        {
            block.resize ((size_t) spanSize);
            for (auto& x : block)
                x = noise.next();

            std::vector<float> expected;
            for (const float x : block)
                expected.push_back (bySample.processSample (x) + 1e-10f);

            bySpan.processSpan (block.data(), spanSize);

            for (int n = 0; n < spanSize; ++n)
                ASSERT_EQ (block[(size_t) n], expected[(size_t) n])
                    << "length " << length << ", span " << spanSize << ", sample " << n;

            EXPECT_EQ (bySpan.getIndex(), bySample.getIndex());
            EXPECT_EQ (bySpan.getLastOutput(), bySample.getLastOutput());
        }
    }
} // namespace

TEST (SpreadAllpass, StartsWithTheFirstBufferAndIndexOne)
{
    SpreadAllpass unit;
    EXPECT_EQ (unit.getLength(), 8192);
    EXPECT_EQ (unit.getCapacity(), 8193);
    EXPECT_EQ (unit.getIndex(), 1);
    EXPECT_EQ (unit.getLastOutput(), 0.0f);
}

TEST (SpreadAllpass, MagnitudeResponseIsFlat)
{
    for (const int length : { 2, 7, 48, 3355 })
    {
        SpreadAllpass unit;
        designUnit (unit, length);

        // g^k per pass: after 60 passes the truncated tail is below 1e-12.
        const auto h = impulseResponse (unit, length * 60 + 1);

        EXPECT_FLOAT_EQ (h[0], -g);
        EXPECT_FLOAT_EQ (h[(size_t) length], 1.0f - g * g);

        for (int m = 0; m < 48; ++m)
        {
            const double omega = M_PI * (m + 0.37) / 48.0;
            std::complex<double> sum = 0.0;
            for (size_t n = 0; n < h.size(); ++n)
                sum += (double) h[n] * std::polar (1.0, -omega * (double) n);

            EXPECT_NEAR (std::abs (sum), 1.0, 1e-5) << "length " << length << " omega " << omega;
        }
    }
}

TEST (SpreadAllpass, ShortestLengthsActAsOneSampleAllpass)
{
    // The first step after a design writes buffer[1], which a unit of length 0 or 1 never reads again; from
    // then on the index stays 0 and the unit delays by one sample.
    for (const int length : { 0, 1 })
    {
        SpreadAllpass unit;
        designUnit (unit, length);
        const auto h = impulseResponse (unit, 12, 1);

        EXPECT_EQ (h[0], 0.0f);
        EXPECT_FLOAT_EQ (h[1], -g);
        for (size_t n = 2; n < h.size(); ++n)
            EXPECT_NEAR (h[n], (1.0f - g * g) * std::pow (g, (float) n - 2.0f), 1e-6f)
                << "length " << length << " n " << n;

        EXPECT_EQ (unit.getIndex(), 0);
    }
}

TEST (SpreadAllpass, DesignedChainsPreserveNoiseEnergy)
{
    const auto design = computeSpreadDesign (0.5f, 44100.0f);

    for (int channel = 0; channel < SpreadDesign::channels; ++channel)
    {
        SpreadAllpass units[SpreadDesign::unitsPerChannel];
        for (int k = 0; k < SpreadDesign::unitsPerChannel; ++k)
            designUnit (units[k], design.lengths[channel][k]);

        // A noise burst followed by silence long enough for every unit's tail to fall below 1e-9.
        const int burst = 4096;
        std::vector<float> signal ((size_t) (burst + 60 * 8 * 3355), 0.0f);
        Noise noise;
        double inputEnergy = 0.0;
        for (int n = 0; n < burst; ++n)
        {
            signal[(size_t) n] = noise.next();
            inputEnergy += (double) signal[(size_t) n] * signal[(size_t) n];
        }

        for (auto& unit : units)
            unit.processSpan (signal.data(), (int) signal.size());

        double outputEnergy = 0.0;
        for (const float y : signal)
            outputEnergy += (double) y * y;

        EXPECT_NEAR (outputEnergy / inputEnergy, 1.0, 1e-4) << "channel " << channel;
    }
}

TEST (SpreadAllpass, SpanMatchesSampleStepsPlusOffset)
{
    // Spans of odd sizes so that they start and end at every phase of the index wrap.
    ASSERT_NO_FATAL_FAILURE (expectSpansMatchSampleSteps (13, { 1, 5, 13, 31, 2, 64 }));
}

// Spans run the unit's steps in vectors up to each wrap of the index; every path must round like the steps.
class SpreadAllpassPaths : public testing::TestWithParam<SimdPath>
{
protected:
    void SetUp() override { SimdPaths::setCeiling (GetParam()); }
    void TearDown() override { SimdPaths::setCeiling (SimdPath::avx512); }
};

TEST_P (SpreadAllpassPaths, SpanMatchesSampleStepsPlusOffset)
{
    if (! SimdPaths::isAvailable (GetParam()))
        GTEST_SKIP() << SimdPaths::name (GetParam()) << " is not available here";

    for (const int length : { 13, 200 })
        ASSERT_NO_FATAL_FAILURE (expectSpansMatchSampleSteps (length, { 1, 5, 13, 31, 2, 64, 300, 17, 512 }));
}

INSTANTIATE_TEST_SUITE_P (Paths, SpreadAllpassPaths,
                          testing::Values (SimdPath::scalar, SimdPath::sse2, SimdPath::avx2, SimdPath::avx512),
                          [] (const testing::TestParamInfo<SimdPath>& info)
                          { return std::string (SimdPaths::name (info.param)); });

TEST (SpreadAllpass, ResizeWithinCapacityKeepsMemoryAndRestartsAtIndexOne)
{
    SpreadAllpass unit;
    designUnit (unit, 8);

    // The first input lands in buffer[1] as 1 - g^2; four more steps leave the index at 6.
    for (const float x : { 1.0f, 0.0f, 0.0f, 0.0f, 0.0f })
        unit.processSample (x);
    ASSERT_EQ (unit.getIndex(), 6);

    unit.resize (8);
    EXPECT_EQ (unit.getCapacity(), 8193);
    EXPECT_EQ (unit.getIndex(), 1);
    EXPECT_FLOAT_EQ (unit.processSample (0.0f), 1.0f - g * g);
}

TEST (SpreadAllpass, GrowthGivesAZeroedBufferWithMargin)
{
    // Full spread at 192 kHz: the first unit outgrows the first buffer.
    const int length = computeSpreadDesign (1.0f, 192000.0f).lengths[0][0];
    ASSERT_EQ (length, 57810);

    SpreadAllpass unit;
    designUnit (unit, 100);
    for (int n = 0; n < 500; ++n)
        unit.processSample (1.0f);

    unit.resize (length);
    EXPECT_EQ (unit.getCapacity(), 66002);
    EXPECT_EQ (unit.getLength(), length);
    EXPECT_EQ (unit.getIndex(), 1);
    EXPECT_EQ (unit.getLastOutput(), 0.0f);

    // A zeroed buffer: nothing comes out before the first input has gone round the delay.
    for (int n = 0; n < length; ++n)
        ASSERT_EQ (unit.processSample (0.0f), 0.0f) << n;

    // Shrinking keeps the larger buffer.
    unit.resize (10);
    EXPECT_EQ (unit.getCapacity(), 66002);
}

TEST (SpreadAllpass, ReserveMakesLaterDesignsKeepTheirBuffer)
{
    SpreadAllpass unit;
    unit.reserve (20000);
    EXPECT_EQ (unit.getCapacity(), 28192);
    EXPECT_EQ (unit.getLength(), 8192);

    unit.resize (20000);
    EXPECT_EQ (unit.getCapacity(), 28192);

    unit.reserve (100); // never shrinks
    EXPECT_EQ (unit.getCapacity(), 28192);
}

TEST (SpreadAllpass, ClearZeroesTheDelayButKeepsTheIndex)
{
    SpreadAllpass unit;
    designUnit (unit, 6);
    for (int n = 0; n < 9; ++n)
        unit.processSample (0.5f);

    const int index = unit.getIndex();
    unit.clear();
    EXPECT_EQ (unit.getIndex(), index);
    EXPECT_EQ (unit.getLastOutput(), 0.0f);

    for (int n = 0; n < 6; ++n)
        EXPECT_EQ (unit.processSample (0.0f), 0.0f);
}

TEST (SpreadAllpass, ResizeWhileAnotherThreadProcessesStaysInBounds)
{
    SpreadAllpass unit;
    designUnit (unit, 500);

    std::atomic<bool> stop { false };
    std::atomic<long> spans { 0 };

    std::thread audio (
        [&]
        {
            std::vector<float> block (64, 0.25f);
            while (! stop.load())
            {
                unit.processSpan (block.data(), (int) block.size());
                for (auto& x : block)
                    x = std::isfinite (x) ? x * 0.5f + 0.25f : 0.0f;
                spans.fetch_add (1);
            }
        });

    // Alternate short and ever longer delays so that many designs reallocate while spans run.
    for (int i = 0; i < 200; ++i)
    {
        const int length = (i % 2 == 0) ? 3 + i : 9000 + 400 * i;
        unit.setCoefficient (g);
        unit.resize (length);
        unit.clear();

        while (spans.load() < i)
            std::this_thread::yield();
    }

    stop = true;
    audio.join();

    EXPECT_EQ (unit.getLength(), 9000 + 400 * 199);
    EXPECT_GT (unit.getCapacity(), unit.getLength());
    EXPECT_GE (spans.load(), 200);
}
