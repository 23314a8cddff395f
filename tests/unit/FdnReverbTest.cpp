/*
 * Unit tests for FdnReverb that reach into its public state (delay lines, tap slots, mixing rows,
 * filter states) and check construction, retiming, parameter curves, decay rates, stereo
 * cross-coupling, clearing and index wrapping. Signals come from a fixed-seed generator and are
 * driven through process in blocks by the run helper, so every result is repeatable. measureDecay
 * feeds a noise burst and fits a straight line to the output energy in decibels, which turns the
 * tail into one dB-per-second number. Each test builds its own reverb, so no state carries between
 * tests.
 */
#include "engine/FdnReverb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
    // The two length tables below are indexed [channel][line], so both dimensions must match this
    // count.
    constexpr int numLines = FdnReverb::linesPerChannelMax;
    constexpr double twoPi = 6.283185307179586;

    // Lengths from tools/design_lengths.py, which re-derives them with Python's own arithmetic.
    const int lengths44k[2][numLines] = { { 2779, 2951, 1827, 2514, 2148, 784, 1675, 428 },
                                          { 3543, 3328, 2884, 2223, 1429, 1958, 1016, 942 } };
    // Each entry is the matching 44.1 kHz length scaled by 48000 / 44100 and rounded, e.g. 2779 *
    // 1.0884 = 3024.7 gives 3025.
    const int lengths48k[2][numLines] = { { 3025, 3212, 1989, 2736, 2338, 854, 1823, 466 },
                                          { 3856, 3623, 3139, 2419, 1556, 2131, 1106, 1025 } };

    // Linear congruential generator with a fixed seed, so every run of a test sees the same
    // samples.
    struct Noise
    {
        uint32_t state = 987654321;

        float next()
        {
            state = state * 1664525u + 1013904223u;
            // The top 24 bits span 0 to 16777215; dividing by 2^23 and subtracting 1 maps them to
            // [-1, 1).
            return (float) (state >> 8) / 8388608.0f - 1.0f;
        }
    };

    std::unique_ptr<FdnReverb> makeReverb() { return std::make_unique<FdnReverb>(); }

    // Runs the reverb over whole signals in blocks, the way the processor does.
    void run (FdnReverb& reverb, std::vector<float>& left, std::vector<float>* right, int blockSize = 512,
              float gain = 1.0f)
    {
        // The last block may be shorter: 1000 samples in blocks of 256 end with a block of 232.
        const int total = (int) left.size();
        for (int start = 0; start < total; start += blockSize)
        {
            // With no right vector the second pointer stays null, and the channel count passed
            // below is 1.
            float* channels[2] = { left.data() + start, right != nullptr ? right->data() + start : nullptr };
            reverb.process (channels, right != nullptr ? 2 : 1, std::min (blockSize, total - start), gain);
        }
    }

    // Decay in dB per second: a short noise burst, then the slope of a least-squares line through the output
    // energy in 10 ms windows between fitStart and fitEnd seconds.
    double measureDecay (float size, bool stereo, double fitStart, double fitEnd)
    {
        // Wide-open filters and full wet level, so only the feedback gains set by size shape the
        // decay.
        auto reverb = makeReverb();
        reverb->setSize (size);
        reverb->setHighCut (1.0f);
        reverb->setLowCut (0.0f);
        reverb->setWet (1.0f);

        const double rate = 44100.0;
        // 10 ms beyond fitEnd, so the last window centred before fitEnd still fits in the signal,
        // e.g. 6.01 s * 44100 = 265041 samples.
        const int total = (int) ((fitEnd + 0.01) * rate);
        // 50 ms of noise (2205 samples); windows start after it, so the fit never sees the input
        // itself.
        const int burst = (int) (0.05 * rate);
        std::vector<float> left ((size_t) total, 0.0f), right ((size_t) total, 0.0f);
        Noise noise;
        for (int n = 0; n < burst; ++n)
        {
            left[(size_t) n] = noise.next();
            right[(size_t) n] = noise.next();
        }

        run (*reverb, left, stereo ? &right : nullptr);

        // 441 samples is 10 ms at 44.1 kHz.
        const int window = 441;
        double sumT = 0, sumD = 0, sumTT = 0, sumTD = 0;
        int count = 0;
        for (int start = burst; start + window <= total; start += window)
        {
            // A window's time is its centre: the first window starts at 2205, so its centre is
            // sample 2425, about 0.055 s.
            const double t = (start + window / 2) / rate;
            if (t < fitStart || t > fitEnd)
                continue;

            double energy = 0.0;
            for (int n = start; n < start + window; ++n)
                energy += (double) left[(size_t) n] * left[(size_t) n] +
                          (stereo ? (double) right[(size_t) n] * right[(size_t) n] : 0.0);

            // Energy in decibels decays linearly in time for an exponential tail, so the line's
            // slope is the decay rate.
            const double dB = 10.0 * std::log10 (energy);
            sumT += t;
            sumD += dB;
            sumTT += t * t;
            sumTD += t * dB;
            ++count;
        }

        // Ordinary least-squares slope, (n Σtd - Σt Σd) / (n Σt² - (Σt)²). A decaying tail gives a
        // negative slope, so it is negated to report a positive dB per second.
        const double slope = (count * sumTD - sumT * sumD) / (count * sumTT - sumT * sumT);
        return -slope;
    }
} // namespace

// Pins the 44.1 kHz defaults: line lengths, the tap permutation and each line's modulation
// oscillator.
TEST (FdnReverb, ConstructionSetsLengthsPermutationsAndOscillators)
{
    const auto reverb = makeReverb();

    const int permutations[2][numLines] = { { 3, 1, 2, 5, 0, 7, 4, 6 }, { 6, 2, 4, 1, 5, 3, 0, 7 } };
    const double phases[2][numLines] = { { 3.5366, 4.4330, 1.9356, 5.0352, 0.5956, 3.8384, 3.6909, 4.1919 },
                                         { 5.0078, 5.7921, 5.5262, 1.2268, 2.8764, 3.8057, 2.4071, 4.4292 } };
    const double tapRates[2][numLines] = { { 0.8033, 0.9835, 0.9383, 0.9974, 0.8748, 0.9760, 0.9481, 0.7722 },
                                           { 1.0216, 0.9145, 0.9871, 0.7729, 1.0487, 0.7674, 0.8382, 0.7893 } };

    for (int c = 0; c < 2; ++c)
    {
        for (int k = 0; k < numLines; ++k)
        {
            const auto& line = reverb->lines[c][k];
            SCOPED_TRACE (testing::Message() << "line " << c << "," << k);

            EXPECT_EQ (line.length, (float) lengths44k[c][k]);
            // The read index starts one length ahead of the write index (which is 0), so the delay
            // equals the length.
            EXPECT_EQ (line.readIndex, lengths44k[c][k]);
            EXPECT_EQ (line.writeIndex, 0);
            EXPECT_EQ (reverb->permutation[c][k], permutations[c][k]);

            EXPECT_NEAR (line.omega * 44100.0 / twoPi, tapRates[c][k], 5e-5);
            EXPECT_NEAR (line.twoCos, 2.0 * std::cos (line.omega), 1e-15);
            // The oscillator stores sin(phase) and sin(phase - omega). Together with 2cos(omega)
            // these step a sine one sample at a time.
            EXPECT_NEAR (line.y, std::sin (phases[c][k]), 6e-5);
            EXPECT_NEAR (line.yPrevious, std::sin (phases[c][k] - line.omega), 6e-5);
        }
    }

    // 27.5 is half of 55, the largest tap offset the oscillator test accepts.
    EXPECT_EQ (reverb->modulationDepth, 27.5f);
    EXPECT_EQ (reverb->sampleRate, 44100.0f);
}

// prepare rescales the lengths to the new rate but leaves the oscillators and the feedback gains
// set by setSize unchanged.
TEST (FdnReverb, PrepareRetimesLinesButKeepsOscillatorsAndGains)
{
    auto reverb = makeReverb();
    reverb->setSize (0.7f);
    const double omega = reverb->lines[1][3].omega;
    const float gain = reverb->lines[0][0].feedbackGain;

    reverb->prepare (48000.0f);

    for (int c = 0; c < 2; ++c)
    {
        for (int k = 0; k < numLines; ++k)
        {
            EXPECT_EQ (reverb->lines[c][k].length, (float) lengths48k[c][k]) << c << "," << k;
            EXPECT_EQ (reverb->lines[c][k].readIndex, lengths48k[c][k]) << c << "," << k;
        }
    }

    // The tap oscillators keep their 44.1 kHz step, so at other rates they run proportionally faster.
    EXPECT_EQ (reverb->lines[1][3].omega, omega);
    // The gain was set by setSize(0.7) before prepare and is compared as float.
    EXPECT_EQ ((float) reverb->lines[0][0].feedbackGain, gain);
    EXPECT_EQ (reverb->sampleRate, 48000.0f);
}

// Checks one or two points on each setter's mapping from the normalised value.
TEST (FdnReverb, SettersFollowTheirCurves)
{
    auto reverb = makeReverb();

    reverb->setSize (1.0f);
    // Longer and shorter lines get slightly different gains at the same size.
    EXPECT_NEAR (reverb->lines[0][0].feedbackGain, 0.34715f, 5e-6f);
    EXPECT_NEAR (reverb->lines[0][7].feedbackGain, 0.35256f, 5e-6f);
    reverb->setSize (0.0f);
    EXPECT_NEAR (reverb->lines[0][0].feedbackGain, 0.06302f, 5e-6f);

    reverb->setWet (0.5f);
    // Half the wet control gives one eighth, so the level curve is not linear.
    EXPECT_EQ ((float) reverb->wetLevel, 0.125f);

    // A corner of 16 kHz v^2: the pole is exp(-2 pi f / rate).
    reverb->setHighCut (0.8f);
    // 0.8 squared times 16 kHz is 10240 Hz. The low cut below uses the same curve: 0.2 squared
    // times 16 kHz is 640 Hz.
    EXPECT_NEAR (reverb->highCutCoefficient, std::exp (-twoPi * 10240.0 / 44100.0), 1e-6);
    EXPECT_EQ ((float) reverb->highCutComplement, 1.0f - reverb->highCutCoefficient);
    reverb->setLowCut (0.2f);
    EXPECT_NEAR (reverb->lowCutCoefficient, std::exp (-twoPi * 640.0 / 44100.0), 1e-6);

    // Zero gives a coefficient of exactly 1: the high cut passes nothing, the low cut removes nothing.
    reverb->setHighCut (0.0f);
    EXPECT_EQ ((float) reverb->highCutCoefficient, 1.0f);
    EXPECT_EQ ((float) reverb->highCutComplement, 0.0f);
}

// Each size is checked against its expected decay rate, within 3 percent.
TEST (FdnReverb, DecaySlopeFollowsSize)
{
    struct Case
    {
        float size;
        double dBPerSecond;
        double fitStart, fitEnd;
    };

    // Bigger sizes decay slowly, so their fits start later and run longer to collect enough
    // windows. Size 0 falls more than 230 dB per second and is fitted only up to 0.3 s.
    const Case cases[] = {
        { 0.0f, 237.7, 0.12, 0.3 }, { 0.25f, 21.37, 0.3, 2.0 }, { 0.5f, 7.34, 0.5, 4.0 },
        { 0.75f, 3.93, 0.5, 6.0 },  { 1.0f, 2.52, 0.5, 6.0 },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (measureDecay (c.size, true, c.fitStart, c.fitEnd), c.dBPerSecond, c.dBPerSecond * 0.03)
            << "size " << c.size;
}

// A unit impulse must first show up on each line's fixed tap exactly its length in samples after
// it entered.
TEST (FdnReverb, FixedTapsArriveAfterEachLinesLength)
{
    auto reverb = makeReverb();
    reverb->setSize (1.0f);
    reverb->prepare (44100.0f);

    int firstArrival[2][numLines];
    for (auto& row : firstArrival)
        for (auto& n : row)
            n = -1;

    // One-sample blocks expose each sample's fixed taps; an impulse enters both channels at sample 0.
    for (int n = 0; n < 4000; ++n)
    {
        // Any sample of magnitude above 0.5 counts as the impulse arriving, which ignores smaller
        // recirculated energy.
        float left = n == 0 ? 1.0f : 0.0f, right = left;
        float* channels[2] = { &left, &right };
        reverb->process (channels, 2, 1, 1.0f);

        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < numLines; ++k)
                if (firstArrival[c][k] < 0 && std::abs (reverb->tapSlots[c][reverb->permutation[c][k]]) > 0.5f)
                    firstArrival[c][k] = n;
    }

    for (int c = 0; c < 2; ++c)
        for (int k = 0; k < numLines; ++k)
            EXPECT_EQ (firstArrival[c][k], lengths44k[c][k]) << "line " << c << "," << k;
}

// In mono, channel 1's network is frozen, but both channels' oscillators keep stepping.
TEST (FdnReverb, MonoRunsChannelZeroOnlyAndAdvancesAllOscillators)
{
    auto reverb = makeReverb();
    reverb->setSize (0.8f);

    // Fill both networks, then take a snapshot of channel 1.
    std::vector<float> left (3000), right (3000);
    Noise noise;
    for (size_t n = 0; n < left.size(); ++n)
    {
        left[n] = noise.next();
        right[n] = noise.next();
    }
    run (*reverb, left, &right);

    // Copies the whole buffer so that any write to channel 1 during the mono run would show.
    const std::vector<float> before (reverb->lines[1][2].buffer, reverb->lines[1][2].buffer + FdnReverb::lineSize);
    const int readBefore = reverb->lines[1][2].readIndex;
    const double phaseBefore[2] = { reverb->lines[0][5].y, reverb->lines[1][5].y };
    const int writeBefore0 = reverb->lines[0][0].writeIndex;

    std::vector<float> mono (1000, 0.1f);
    run (*reverb, mono, nullptr, 256);

    EXPECT_EQ (std::vector<float> (reverb->lines[1][2].buffer, reverb->lines[1][2].buffer + FdnReverb::lineSize),
               before);
    EXPECT_EQ (reverb->lines[1][2].readIndex, readBefore);
    // Write indices count down: after 1000 samples the index sits 1000 lower, wrapped by the mask.
    EXPECT_EQ (reverb->lines[0][0].writeIndex, (writeBefore0 - 1000) & FdnReverb::lineMask);
    EXPECT_NE (reverb->lines[0][5].y, phaseBefore[0]);
    EXPECT_NE (reverb->lines[1][5].y, phaseBefore[1]);

    // Without the exchange, channel 0's mixing row 0 is the plain sum of its own taps.
    float sum = 0.0f;
    for (const float t : reverb->tapSlots[0])
        sum += t;
    // Only the last sample's taps are compared, as they stand after the mono run.
    EXPECT_FLOAT_EQ (reverb->mixed[0][0], sum);

    // The channel-0 network alone still loses only what its gains take.
    EXPECT_NEAR (measureDecay (0.5f, false, 0.5, 4.0), 7.34, 7.34 * 0.03);
}

// In stereo each channel's first mixing row is the negated tap sum of the other channel.
TEST (FdnReverb, StereoExchangesAndNegatesTheFirstMixingRow)
{
    auto reverb = makeReverb();
    std::vector<float> left (500), right (500);
    Noise noise;
    for (size_t n = 0; n < left.size(); ++n)
        left[n] = right[n] = noise.next();
    run (*reverb, left, &right, 500);
    std::vector<float> l1 (3000, 0.0f), r1 (3000, 0.0f);
    // One 3000-sample block of silence, so the state read afterwards belongs to the tail alone.
    run (*reverb, l1, &r1, 3000);

    float sums[2] = { 0.0f, 0.0f };
    for (int c = 0; c < 2; ++c)
        for (const float t : reverb->tapSlots[c])
            sums[c] += t;

    EXPECT_FLOAT_EQ (reverb->mixed[0][0], -sums[1]);
    EXPECT_FLOAT_EQ (reverb->mixed[1][0], -sums[0]);
}

// prepare must clear every delay line, so silence afterwards produces no tail.
TEST (FdnReverb, PrepareEmptiesTheTail)
{
    auto reverb = makeReverb();
    reverb->setSize (1.0f);
    reverb->setHighCut (1.0f);

    std::vector<float> left (20000), right (20000);
    Noise noise;
    for (size_t n = 0; n < left.size(); ++n)
        left[n] = right[n] = noise.next();
    run (*reverb, left, &right);

    // Same rate as before, so the test shows that the clearing does not depend on a rate change.
    reverb->prepare (44100.0f);

    std::vector<float> l (20000, 0.0f), r (20000, 0.0f);
    run (*reverb, l, &r);
    for (size_t n = 0; n < l.size(); ++n)
    {
        // Only the 1e-10 offsets remain.
        ASSERT_LT (std::abs (l[n]), 1e-7f) << n;
        ASSERT_LT (std::abs (r[n]), 1e-7f) << n;
    }
}

// Wet level zero leaves the output exactly dry while the network still fills.
TEST (FdnReverb, ZeroWetKeepsTheTailForLater)
{
    auto reverb = makeReverb();
    reverb->setSize (1.0f);
    reverb->setHighCut (1.0f);
    reverb->setWet (0.0f);

    std::vector<float> left (5000), right (5000);
    Noise noise;
    for (size_t n = 0; n < left.size(); ++n)
        left[n] = right[n] = noise.next();
    const auto dry = left;
    run (*reverb, left, &right);
    // Exact equality: no wet contribution at all, not even rounding noise.
    EXPECT_EQ (left, dry);

    reverb->setWet (1.0f);
    std::vector<float> l (2000, 0.0f), r (2000, 0.0f);
    run (*reverb, l, &r);

    double energy = 0.0;
    for (const float x : l)
        energy += (double) x * x;
    // Mean square above 1e-3 over 2000 samples of silence means the tail built up while wet was
    // zero.
    EXPECT_GT (energy / (double) l.size(), 1e-3);
}

// With high cut at zero nothing but a tiny offset gets through the filter.
TEST (FdnReverb, ZeroHighCutPassesOnlyTheCreepingOffset)
{
    auto reverb = makeReverb();
    reverb->setSize (1.0f);
    reverb->setHighCut (0.0f);
    reverb->setLowCut (0.0f);

    const int total = 10000;
    std::vector<float> left (total), right (total);
    Noise noise;
    for (auto& x : left)
        x = noise.next();
    right = left;
    const auto dry = left;
    run (*reverb, left, &right);

    // The high cut's state grows by 1e-10 per sample and nothing else reaches the output.
    for (int n = 0; n < total; ++n)
        ASSERT_NEAR (left[(size_t) n] - dry[(size_t) n], (n + 1) * 1e-10, 1.2e-7 * std::abs (dry[(size_t) n]) + 1e-9)
            << n;
    // After 10000 samples the state has reached 10000 × 1e-10 = 1e-6, checked to within 1 percent.
    EXPECT_NEAR (reverb->filterStates[0].highCutState, total * 1e-10, total * 1e-12);
}

TEST (FdnReverb, OscillatorsRunAtTheirFixedStep)
{
    auto reverb = makeReverb();
    double phase[2][numLines];

    for (int c = 0; c < 2; ++c)
    {
        for (int k = 0; k < numLines; ++k)
        {
            // Recover the start phase from the two oscillator values: y = sin phi, yPrevious = sin (phi - omega).
            const auto& line = reverb->lines[c][k];
            // From sin(φ - ω) = sin φ cos ω - cos φ sin ω, it follows that cos φ = (y cos ω -
            // yPrevious) / sin ω.
            const double cosPhi = (line.y * std::cos (line.omega) - line.yPrevious) / std::sin (line.omega);
            phase[c][k] = std::atan2 (line.y, cosPhi);
        }
    }

    // One second at 44.1 kHz, in blocks of 480 that do not divide it, so the last block is
    // shorter.
    const int total = 44100;
    std::vector<float> mono ((size_t) total, 0.0f);
    run (*reverb, mono, nullptr, 480);

    for (int c = 0; c < 2; ++c)
    {
        for (int k = 0; k < numLines; ++k)
        {
            const auto& line = reverb->lines[c][k];
            EXPECT_NEAR (line.y, std::sin (phase[c][k] + total * line.omega), 1e-6) << c << "," << k;

            // The moving tap's offset follows the oscillator's value of the last sample.
            const float m = reverb->modulationDepth * ((float) line.yPrevious + 1.0f);
            // Depth × (yPrevious + 1) runs from 0 to 55. It is truncated to an integer offset.
            EXPECT_EQ (line.modulationOffset, (int) m);
            EXPECT_GE (line.modulationOffset, 0);
            EXPECT_LE (line.modulationOffset, 55);
        }
    }
}

// After processing, both indices must lie within the mask, and their difference must stay equal to
// the length modulo the buffer size.
TEST (FdnReverb, IndicesStayMaskedWithTheirDistance)
{
    // 384 kHz makes every line but the shortest longer than its buffer; the delay then wraps.
    for (const float rate : { 44100.0f, 384000.0f })
    {
        auto reverb = makeReverb();
        reverb->prepare (rate);
        reverb->setSize (1.0f);

        std::vector<float> left (40000), right (40000);
        Noise noise;
        for (size_t n = 0; n < left.size(); ++n)
            left[n] = right[n] = noise.next();
        // A block size of 333 does not divide 40000, so the run ends with a 40-sample block.
        run (*reverb, left, &right, 333);

        for (int c = 0; c < 2; ++c)
        {
            for (int k = 0; k < numLines; ++k)
            {
                const auto& line = reverb->lines[c][k];
                EXPECT_GE (line.readIndex, 0);
                EXPECT_LE (line.readIndex, FdnReverb::lineMask);
                EXPECT_GE (line.writeIndex, 0);
                EXPECT_LE (line.writeIndex, FdnReverb::lineMask);
                // Masking both sides compares the distance modulo the buffer size, which still
                // holds when a length is longer than the buffer.
                EXPECT_EQ ((line.readIndex - line.writeIndex) & FdnReverb::lineMask,
                           (int) line.length & FdnReverb::lineMask)
                    << "rate " << rate << " line " << c << "," << k;
            }
        }

        for (const float x : left)
            ASSERT_TRUE (std::isfinite (x));
    }
}
