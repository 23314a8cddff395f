/*
 * Checks QuadratureSplitter, whose prepare sets one coefficient per section and whose
 * processSample turns each input sample into a pair p, q. The measure function drives a sine
 * through a fresh splitter, skips one second of settling, and fits amplitude and phase to each
 * output with fitTone. This lets the tests require unit gain on both outputs and a 90 degree lag
 * of p behind q across the band. The ring tests build identical seeded fixtures, run
 * splitIntoRings on one and a hand loop over processSample on the other, then compare the
 * DelayRings frames and splitter states byte for byte.
 */
#include "engine/DelayRings.h"
#include "engine/QuadratureSplitter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace
{
    constexpr double pi = 3.14159265358979323846;

    // One value per section. The coefficient test rebuilds each coefficient from these as (1 - w)
    // / (1 + w), with w = 15 pi value / rate.
    constexpr double designFrequencies[QuadratureSplitter::numSections] = { 0.3609,   2.7412,   11.1573,  44.7581,
                                                                            179.6242, 798.4578, 1.2524,   5.5671,
                                                                            22.3423,  89.6271,  364.7914, 2770.1113 };

    struct Tone
    {
        double amplitude, phase; // phase in radians at sample 0 of the fitted stretch
    };

    // Least-squares fit of a sin + b cos + c to x[n] at the given frequency.
    Tone fitTone (const std::vector<double>& x, double frequency, double sampleRate)
    {
        // Augmented normal equations: the first three columns sum products of the basis pairs, and
        // the fourth sums each basis value times the sample.
        double m[3][4] = {};

        for (size_t n = 0; n < x.size(); ++n)
        {
            const double t = 2.0 * pi * frequency * (double) n / sampleRate;
            const double basis[3] = { std::sin (t), std::cos (t), 1.0 };

            for (int r = 0; r < 3; ++r)
            {
                for (int c = 0; c < 3; ++c)
                    m[r][c] += basis[r] * basis[c];

                m[r][3] += basis[r] * x[n];
            }
        }

        // Gaussian elimination without pivoting. The pivots stay nonzero while sin, cos and 1 are
        // independent over the stretch, which many samples at a nonzero frequency give.
        for (int r = 0; r < 3; ++r)
            for (int k = r + 1; k < 3; ++k)
            {
                const double f = m[k][r] / m[r][r];

                for (int c = r; c < 4; ++c)
                    m[k][c] -= f * m[r][c];
            }

        double solution[3];

        // Back substitution, from the constant term up to the sine coefficient.
        for (int r = 2; r >= 0; --r)
        {
            double sum = m[r][3];

            for (int c = r + 1; c < 3; ++c)
                sum -= m[r][c] * solution[c];

            solution[r] = sum / m[r][r];
        }

        // a sin t + b cos t = A sin (t + phase)
        return { std::hypot (solution[0], solution[1]), std::atan2 (solution[1], solution[0]) };
    }

    struct Response
    {
        Tone p, q;
        double lagDegrees; // how far p trails q
    };

    Response measure (double frequency, double sampleRate)
    {
        QuadratureSplitter splitter;
        splitter.prepare ((float) sampleRate);

        // Settle for well over the slowest section's time constant, then fit whole periods' worth of samples.
        const int settle = (int) sampleRate;
        // At least a quarter second, and at least eight periods. For example, a 20 Hz tone at 48
        // kHz fits 19200 samples rather than 12000, while 1 kHz keeps 12000.
        const int fitted = (int) std::max (sampleRate / 4.0, 8.0 * sampleRate / frequency);
        std::vector<double> p, q;

        for (int n = 0; n < settle + fitted; ++n)
        {
            const auto [pn, qn] = splitter.processSample ((float) std::sin (2.0 * pi * frequency * n / sampleRate));

            if (n >= settle)
            {
                p.push_back (pn);
                q.push_back (qn);
            }
        }

        Response r { fitTone (p, frequency, sampleRate), fitTone (q, frequency, sampleRate), 0.0 };
        // remainder folds the difference into [-pi, pi], so a quarter-period lag reads 90 and not
        // -270.
        r.lagDegrees = std::remainder (r.q.phase - r.p.phase, 2.0 * pi) * 180.0 / pi;
        return r;
    }

    TEST (QuadratureSplitter, CoefficientsFollowTheDesignTable)
    {
        for (float rate : { 44100.0f, 48000.0f, 96000.0f })
        {
            QuadratureSplitter splitter;
            splitter.prepare (rate);

            for (int k = 0; k < QuadratureSplitter::numSections; ++k)
            {
                const double w = pi * 15.0 * designFrequencies[k] / rate;
                const auto& section = splitter.sections[(size_t) k];
                // The tolerance is 1e-6 because the splitter stores float coefficients, while this
                // value is computed in double.
                EXPECT_NEAR (section.coefficient, (1.0 - w) / (1.0 + w), 1.0e-6)
                    << "rate " << rate << ", section " << k;
                EXPECT_EQ (section.x1, 0.0f);
                EXPECT_EQ (section.y1, 0.0f);
            }
        }

        QuadratureSplitter splitter;
        splitter.prepare (44100.0f);
        // At 44.1 kHz the last section has w = 47.12 * 2770.1 / 44100 = 2.96, giving (1 - 2.96) /
        // 3.96 = -0.495. Near 130.5 kHz, w crosses 1 and the sign flips.
        EXPECT_NEAR (splitter.sections[11].coefficient, -0.495, 0.001);
        splitter.prepare (130000.0f);
        EXPECT_LT (splitter.sections[11].coefficient, 0.0f);
        splitter.prepare (131000.0f);
        EXPECT_GT (splitter.sections[11].coefficient, 0.0f);
    }

    TEST (QuadratureSplitter, ThousandHertzComesOutAsEqualToneAQuarterPeriodApart)
    {
        const Response r = measure (1000.0, 48000.0);
        EXPECT_NEAR (r.p.amplitude, 1.0, 1.0e-4);
        EXPECT_NEAR (r.q.amplitude, 1.0, 1.0e-4);
        EXPECT_NEAR (r.lagDegrees, 90.0, 0.2);
    }

    TEST (QuadratureSplitter, BothChainsAreFlatAndNinetyDegreesApartAcrossTheBand)
    {
        for (double rate : { 44100.0, 48000.0 })
            for (double frequency : { 20.0, 100.0, 440.0, 1000.0, 3000.0, 7000.0, 10000.0 })
            {
                SCOPED_TRACE (testing::Message() << rate << " Hz rate, " << frequency << " Hz tone");
                const Response r = measure (frequency, rate);
                EXPECT_NEAR (r.p.amplitude, 1.0, 1.0e-3);
                EXPECT_NEAR (r.q.amplitude, 1.0, 1.0e-3);
                EXPECT_NEAR (r.lagDegrees, 90.0, 0.25);
            }

        // At 96 kHz the band holds within a degree up to 15 kHz; the magnitude stays flat whatever the rate.
        for (double frequency : { 100.0, 1000.0, 15000.0 })
        {
            const Response r = measure (frequency, 96000.0);
            EXPECT_NEAR (r.p.amplitude, 1.0, 1.0e-3);
            EXPECT_NEAR (r.q.amplitude, 1.0, 1.0e-3);
            EXPECT_NEAR (r.lagDegrees, 90.0, 1.0) << frequency << " Hz";
        }
    }

    TEST (QuadratureSplitter, ClearZeroesTheStatesAndKeepsTheCoefficients)
    {
        QuadratureSplitter splitter;
        splitter.prepare (48000.0f);
        // A copy of the prepared splitter, so the coefficients after clear can be compared with
        // those set by prepare.
        const QuadratureSplitter prepared = splitter;

        // Feeding the ramp 0 to 99 leaves nonzero states for clear to zero.
        for (int n = 0; n < 100; ++n)
            splitter.processSample ((float) n);

        splitter.clear();

        for (int k = 0; k < QuadratureSplitter::numSections; ++k)
        {
            EXPECT_EQ (splitter.sections[(size_t) k].coefficient, prepared.sections[(size_t) k].coefficient);
            EXPECT_EQ (splitter.sections[(size_t) k].x1, 0.0f);
            EXPECT_EQ (splitter.sections[(size_t) k].y1, 0.0f);
        }
    }

    //==============================================================================

    struct RingFixture
    {
        // Random section states and ring frames make any skipped sample, channel or guard copy
        // show up as a byte difference.
        QuadratureSplitter splitters[2];
        std::unique_ptr<DelayRings> rings = std::make_unique<DelayRings>();
        std::vector<float> input[2];
        const float* in[2];

        RingFixture (int numSamples, unsigned seed)
        {
            // All draws come from one engine in a fixed order, so two fixtures built with the same
            // seed hold the same bytes.
            std::mt19937 rng (seed);
            std::uniform_real_distribution<float> signal (-1.0f, 1.0f);

            for (auto& s : splitters)
            {
                s.prepare (48000.0f);

                for (auto& section : s.sections)
                    section.x1 = signal (rng), section.y1 = signal (rng);
            }

            for (auto& f : rings->frames)
                f = signal (rng);

            for (int c = 0; c < 2; ++c)
            {
                input[c].resize ((size_t) numSamples);

                for (auto& x : input[c])
                    x = signal (rng);

                in[c] = input[c].data();
            }
        }
    };

    TEST (QuadratureSplitter, RingWritingMatchesProcessSampleWithTheOffset)
    {
        for (int channels : { 1, 2 })
        {
            SCOPED_TRACE (testing::Message() << channels << " channels");
            // Starting 100 samples before the end, the 300 writes wrap past index 0, so the guard
            // copy is exercised.
            constexpr int numSamples = 300, start = DelayRings::length - 100;
            RingFixture actual (numSamples, 5), expected (numSamples, 5);

            splitIntoRings (actual.splitters, channels, actual.in, *actual.rings, start, numSamples);

            for (int i = 0; i < numSamples; ++i)
            {
                const int w = (start + i) & DelayRings::mask;

                for (int c = 0; c < channels; ++c)
                {
                    // Each input gets 1.0e-10f added before processSample, and the byte-for-byte
                    // match requires splitIntoRings to add the same offset.
                    const auto [p, q] = expected.splitters[c].processSample (expected.in[c][i] + 1.0e-10f);
                    expected.rings->ringI (c, w) = p;
                    expected.rings->ringQ (c, w) = q;

                    // The guard is refreshed right after index 0 is written, matching the order
                    // the rings expect.
                    if (w == 0)
                        expected.rings->copyGuard (c);
                }
            }

            // Bit for bit, and with a mono layout channel 1's rings and splitter keep what they held.
            EXPECT_EQ (std::memcmp (actual.rings->frames, expected.rings->frames, sizeof (DelayRings::frames)), 0);
            // Comparing the whole splitter array covers both the states and the coefficients,
            // including channel 1's when only one channel runs.
            EXPECT_EQ (std::memcmp (actual.splitters, expected.splitters, sizeof (actual.splitters)), 0);
        }
    }

    TEST (QuadratureSplitter, GuardRepeatsFrameZeroOnceIndexZeroIsWritten)
    {
        for (int channels : { 1, 2 })
        {
            RingFixture f (8, 9);
            // Starting three samples before the end, the eight writes cover the last three indices
            // and then 0 to 4, so index 0 is written exactly once before the check.
            splitIntoRings (f.splitters, channels, f.in, *f.rings, DelayRings::length - 3, 8);

            for (int c = 0; c < channels; ++c)
            {
                EXPECT_EQ (f.rings->ringI (c, DelayRings::guardIndex), f.rings->ringI (c, 0));
                EXPECT_EQ (f.rings->ringQ (c, DelayRings::guardIndex), f.rings->ringQ (c, 0));
            }
        }
    }
} // namespace
