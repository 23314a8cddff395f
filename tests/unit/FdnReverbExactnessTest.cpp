/*
 * Checks that each SIMD path of FdnReverb::processOnPath gives the same output samples and
 * internal state, bit for bit, as a sample-by-sample reference written here. The reference reads
 * and writes the reverb's own fields directly. Each case puts one reverb into a random mid-life
 * state and copies it. The reference then runs on the original and the path runs on the copy, over
 * twelve blocks of random length and gain. After every block the samples and every state array are
 * compared as raw bytes. Paths the machine lacks are skipped. Any change to the path's arithmetic
 * order, constants or fields has to be made here as well.
 */
#include "engine/FdnReverb.h"
#include "engine/SimdPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
    // Every line index is wrapped by AND-ing it with lineMask. Both the reference and randomise
    // rely on this.
    constexpr int numLines = FdnReverb::linesPerChannelMax;
    constexpr int mask = FdnReverb::lineMask;

    // Gives the entry of a Sylvester-type Hadamard matrix: -1 when row & column has an odd number
    // of set bits. For example, row 3 and column 5 give 3 & 5 = 1, which has one bit, so the sign
    // is -1. Row 3 and column 3 give 3, which has two bits, so the sign is +1.
    float hadamardSign (int row, int column)
    {
        int parity = 0;
        for (int bits = row & column; bits != 0; bits >>= 1)
            parity ^= bits & 1;
        return parity != 0 ? -1.0f : 1.0f;
    }

    // The network one sample at a time, in the order of the algorithm: fixed taps, mixing and exchange, tap
    // oscillators for all sixteen lines, then per channel the line writes, moving taps and output filters.
    void processSampleBySample (FdnReverb& r, float* const* channels, int numChannels, int numSamples, float gain)
    {
        // The per-call gain is folded into the wet level once per block, not once per sample. The
        // path has to scale the same way for the bits to match.
        const float wet = r.wetLevel * gain;

        for (int i = 0; i < numSamples; ++i)
        {
            // Step one: each line's fixed tap is read at its readIndex and scattered into tapSlots
            // through the channel's permutation. The 1e-10f is added here exactly as the path adds
            // it, because any other constant changes the bits.
            for (int c = 0; c < numChannels; ++c)
                for (int k = 0; k < numLines; ++k)
                    r.tapSlots[c][r.permutation[c][k]] = r.lines[c][k].buffer[r.lines[c][k].readIndex & mask] + 1e-10f;

            for (int c = 0; c < numChannels; ++c)
            {
                for (int j = 0; j < numLines; ++j)
                {
                    // Slot 0 always has sign +1, so it seeds the sum. The remaining slots are
                    // added in ascending order. Float addition is not associative, so this order
                    // is part of what the path must reproduce.
                    float sum = r.tapSlots[c][0];
                    for (int s = 1; s < numLines; ++s)
                        sum = sum + hadamardSign (s, j) * r.tapSlots[c][s];
                    r.mixed[c][j] = sum;
                }
            }

            // Stereo only: the first mixed value of each channel moves to the other channel with
            // its sign flipped. Holding the left value in a temporary keeps the swap from reading
            // an overwritten value.
            if (numChannels == 2)
            {
                const float first = r.mixed[0][0];
                r.mixed[0][0] = -r.mixed[1][0];
                r.mixed[1][0] = -first;
            }

            // The tap oscillators run for every row of lines, even when only one channel is
            // processed. In mono, the second channel's oscillators still advance. For example,
            // depth 27.5 and y = 0.2 give m = 33.0, so the offset is 33 and the fraction is 0.
            // Each step then advances y by the recurrence y' = twoCos·y − yPrevious.
            for (auto& row : r.lines)
            {
                for (auto& line : row)
                {
                    const float m = r.modulationDepth * ((float) line.y + 1.0f);
                    line.modulationOffset = (int) m;
                    line.modulationFraction = m - (float) line.modulationOffset;
                    const double next = line.twoCos * line.y - line.yPrevious;
                    line.yPrevious = line.y;
                    line.y = next;
                }
            }

            for (int c = 0; c < numChannels; ++c)
            {
                const float x = channels[c][i];
                float sum = 0.0f;

                for (int k = 0; k < numLines; ++k)
                {
                    auto& line = r.lines[c][k];
                    // Both indices step downwards, so each buffer is filled backwards. The old
                    // indices are kept for this sample's write and its moving tap.
                    const int read = line.readIndex, write = line.writeIndex;
                    line.readIndex = (read - 1) & mask;
                    line.writeIndex = (write - 1) & mask;
                    // The line's new sample is its feedback gain times its mixed value, plus the
                    // dry input.
                    line.buffer[write & mask] = line.feedbackGain * r.mixed[c][k] + x;

                    const float a = line.buffer[(read + line.modulationOffset) & mask];
                    const float b = line.buffer[(read + line.modulationOffset + 1) & mask];
                    // The moving tap interpolates linearly between two neighbouring samples,
                    // weighted by the oscillator's fraction. The 1e-10f sits where the path puts
                    // it.
                    sum = sum + ((a + 1e-10f) + (b - a) * line.modulationFraction);
                }

                auto& f = r.filterStates[c];
                // A one-pole high-cut filters the summed taps, and a one-pole low-cut tracks the
                // high-cut output. The channel receives the input plus wet times their difference,
                // so each filter's state feeds the next sample.
                f.highCutState = (r.highCutComplement * sum + 1e-10f) + r.highCutCoefficient * f.highCutState;
                f.lowCutState = r.lowCutCoefficient * f.lowCutState + r.lowCutComplement * f.highCutState;
                channels[c][i] = x + wet * (f.highCutState - f.lowCutState);
            }
        }
    }

    // Compares raw bytes, which is stricter than ==. For example, 0.0f and -0.0f count as
    // different, while two NaNs with identical bits count as equal.
    template <typename T>
    bool sameBits (const T& a, const T& b)
    {
        return std::memcmp (&a, &b, sizeof (T)) == 0;
    }

    // Names the first part of the network state in which two reverbs differ, bit for bit; empty when none.
    std::string stateDifference (const FdnReverb& a, const FdnReverb& b)
    {
        // The checks follow the algorithm's order, so the name returned is the earliest differing
        // part. An empty string means every compared member is identical.
        if (! sameBits (a.tapSlots, b.tapSlots))
            return "tapSlots";
        if (! sameBits (a.mixed, b.mixed))
            return "mixed";
        if (! sameBits (a.filterStates, b.filterStates))
            return "filterStates";

        for (int c = 0; c < FdnReverb::channels; ++c)
        {
            for (int k = 0; k < numLines; ++k)
            {
                const auto &x = a.lines[c][k], &y = b.lines[c][k];
                const std::string line = " of line " + std::to_string (c) + "," + std::to_string (k);

                if (! sameBits (x.buffer, y.buffer))
                    return "buffer" + line;
                // The indices are ints, so plain inequality is already exact here.
                if (x.readIndex != y.readIndex || x.writeIndex != y.writeIndex)
                    return "indices" + line;
                if (x.modulationOffset != y.modulationOffset || ! sameBits (x.modulationFraction, y.modulationFraction))
                    return "moving tap" + line;
                if (! sameBits (x.y, y.y) || ! sameBits (x.yPrevious, y.yPrevious))
                    return "oscillator" + line;
            }
        }

        return {};
    }

    // The 32-bit draw is read as signed and scaled by 2^-31, which gives a value in [-1, 1).
    float randomSignal (std::mt19937& rng) { return (float) (int32_t) rng() * (1.0f / 2147483648.0f); }

    // A network in the middle of its life: lines full of sound, indices anywhere, oscillators at any phase.
    void randomise (FdnReverb& r, std::mt19937& rng, float rate, float depth)
    {
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        // prepare comes first because the setters and the per-line fields that follow depend on
        // the rate it sets up.
        r.prepare (rate);
        r.setSize (unit (rng));
        r.setWet (unit (rng));
        r.setHighCut (unit (rng));
        // The low cut is drawn only from the lower half of its range.
        r.setLowCut (unit (rng) * 0.5f);
        // The depth is written straight into the field, so values outside what the parameters
        // allow, such as 0 or 400, can be tested.
        r.modulationDepth = depth;

        for (auto& row : r.lines)
        {
            for (auto& line : row)
            {
                for (auto& x : line.buffer)
                    x = randomSignal (rng) * 0.1f;

                line.writeIndex = (int) (rng() & mask);
                // The read index always sits exactly one line length ahead of the write index,
                // wrapped by the mask. A random write index therefore still gives a consistent
                // line.
                line.readIndex = (line.writeIndex + (int) line.length) & mask;

                // Setting y to sin(phase) and yPrevious to sin(phase − omega) makes the recurrence
                // continue a sinusoid that steps by omega per sample, starting at a random phase.
                const double phase = 6.283185307179586 * unit (rng);
                line.y = std::sin (phase);
                line.yPrevious = std::sin (phase - line.omega);
            }
        }

        for (auto& state : r.filterStates)
            state = { randomSignal (rng), randomSignal (rng) };
    }

    class FdnReverbExactness : public testing::TestWithParam<SimdPath>
    {
    };

    TEST_P (FdnReverbExactness, MatchesSampleBySampleOrderBitForBit)
    {
        if (! SimdPaths::isAvailable (GetParam()))
            GTEST_SKIP() << SimdPaths::name (GetParam()) << " is not available here";

        // The fixed seed makes every case, block length, gain and signal the same on each run, so
        // a failure can be reproduced.
        std::mt19937 rng (20250114);
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        auto expected = std::make_unique<FdnReverb>();
        auto actual = std::make_unique<FdnReverb>();

        struct Case
        {
            float rate, depth;
        };

        // 1 kHz gives lines shorter than a vector, 384 kHz lines longer than their buffers; depths of 0 and 400
        // samples are beyond what the parameters reach but must still come out right.
        const Case cases[] = { { 44100.0f, 27.5f }, { 48000.0f, 27.5f },  { 96000.0f, 27.5f }, { 8000.0f, 27.5f },
                               { 1000.0f, 27.5f },  { 384000.0f, 27.5f }, { 48000.0f, 0.0f },  { 48000.0f, 400.0f } };

        for (const auto& c : cases)
        {
            for (int channels = 1; channels <= 2; ++channels)
            {
                SCOPED_TRACE (testing::Message()
                              << "rate " << c.rate << ", depth " << c.depth << ", channels " << channels);

                // The copy assignment gives both reverbs the same starting state. The generator
                // keeps advancing across cases, so each case starts from different random state.
                randomise (*expected, rng, c.rate, c.depth);
                *actual = *expected;

                for (int block = 0; block < 12; ++block)
                {
                    // One block in four is short (1 to 40 samples) and the rest run from 1 to 3000
                    // samples. This exercises both the tails that don't fill a vector and long
                    // runs.
                    const int numSamples = (rng() % 4 == 0) ? 1 + (int) (rng() % 40) : 1 + (int) (rng() % 3000);
                    // The gain is drawn from [0.5, 1.5).
                    const float gain = 0.5f + unit (rng);
                    // Both channels are always filled. In mono, the second one is simply never
                    // read.
                    std::vector<float> in[2];
                    for (auto& signal : in)
                    {
                        signal.resize ((size_t) numSamples);
                        for (auto& x : signal)
                            x = randomSignal (rng);
                    }

                    // The reference processes in into place, and the path processes the copy in
                    // out, so the two results end up in different buffers.
                    std::vector<float> out[2] = { in[0], in[1] };
                    float* expectedChannels[2] = { in[0].data(), in[1].data() };
                    float* actualChannels[2] = { out[0].data(), out[1].data() };

                    processSampleBySample (*expected, expectedChannels, channels, numSamples, gain);
                    actual->processOnPath (GetParam(), actualChannels, channels, numSamples, gain);

                    for (int ch = 0; ch < channels; ++ch)
                    {
                        // The first sample whose bits differ is found and its index reported, so a
                        // drift shows where it starts.
                        const auto mismatch = std::mismatch (in[ch].begin(), in[ch].end(), out[ch].begin(),
                                                             [] (float a, float b) { return sameBits (a, b); });
                        ASSERT_TRUE (mismatch.first == in[ch].end())
                            << "block " << block << " of " << numSamples << ", channel " << ch << ", sample "
                            << (mismatch.first - in[ch].begin());
                    }

                    // State is compared after every block. This catches a divergence in the
                    // buffers or oscillators before it reaches the output.
                    ASSERT_EQ (stateDifference (*expected, *actual), "") << "block " << block;
                }
            }
        }
    }

    // All four paths are always instantiated. Availability is decided at run time inside the test,
    // and the test name comes from SimdPaths::name.
    INSTANTIATE_TEST_SUITE_P (Paths, FdnReverbExactness,
                              testing::Values (SimdPath::scalar, SimdPath::sse2, SimdPath::avx2, SimdPath::avx512),
                              [] (const testing::TestParamInfo<SimdPath>& info)
                              { return std::string (SimdPaths::name (info.param)); });
} // namespace
