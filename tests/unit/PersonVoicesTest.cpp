/*
 * Tests the persons' voice engine: delay, pitch shift, pan, gain dip and solo, over delay rings
 * fed by quadrature splitters. Voices holds the same state the processor does.
 * processSampleBySample is a reference model of processBlock's per-sample order, and
 * processInSpans drives the real code: safeSpan picks a span, splitIntoRings fills the rings, and
 * a render function adds the persons' voices. The parameterised test runs each available SIMD path
 * against the reference from randomised state and requires identical output bits, person state,
 * rings, splitters and write index. The remaining tests pin single behaviours through
 * processInSpans: span limits, shift images, impulse arrival, interpolation, pan, the dip's timing
 * and solo.
 */
#include "engine/DelayRings.h"
#include "engine/Person.h"
#include "engine/PersonVoices.h"
#include "engine/QuadratureSplitter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
    constexpr int ringMask = DelayRings::mask;
    constexpr int ringLength = DelayRings::length;
    constexpr double pi = 3.14159265358979323846;

    using Settings = PersonVoices::Settings;
    using RenderFunction = void (*) (Person*, const Settings&, const DelayRings&, int, float* const*, int) noexcept;

    // Same 2·sin(π·f/fs) form as the processor's mapping, narrowed to float.
    float oscillatorStep (double frequency, double sampleRate)
    {
        return (float) (2.0 * std::sin (pi * frequency / sampleRate));
    }

    // Compares object bytes, so −0.0f and +0.0f count as different and a NaN can still match
    // itself, unlike ==.
    template <typename T>
    bool sameBits (const T& a, const T& b)
    {
        return std::memcmp (&a, &b, sizeof (T)) == 0;
    }

    // Copied field by field because step is read with load(), while sine and cosine are plain
    // members.
    void copyOscillator (QuadratureOscillator& to, const QuadratureOscillator& from)
    {
        to.sine = from.sine;
        to.cosine = from.cosine;
        to.step = from.step.load();
    }

    // Copies every member the render reads or writes, so two Voices can start from identical bits.
    void copyPerson (Person& to, const Person& from)
    {
        to.delay = from.delay;
        to.targetDelay = from.targetDelay.load();
        to.readFraction = from.readFraction;
        to.readIndex = from.readIndex;
        to.gain = from.gain.load();
        to.panLeft = from.panLeft.load();
        to.panRight = from.panRight.load();
        copyOscillator (to.shift, from.shift);
        copyOscillator (to.pitchLfo, from.pitchLfo);
        copyOscillator (to.delayLfo, from.delayLfo);
        to.pitchModDepth = from.pitchModDepth.load();
        to.delayModDepth = from.delayModDepth.load();
        to.fade = from.fade;
        to.fadeStep = from.fadeStep;
    }

    // Names the first field in which two persons differ, bit for bit; empty when they agree.
    std::string personDifference (const Person& a, const Person& b)
    {
        // Lists only the members the reference routine changes. Inputs such as gain and the steps
        // come from copyFrom and are never written back by it.
        const std::pair<const char*, bool> fields[] = {
            { "delay", sameBits (a.delay, b.delay) },
            { "readFraction", sameBits (a.readFraction, b.readFraction) },
            { "readIndex", sameBits (a.readIndex, b.readIndex) },
            { "shift.sine", sameBits (a.shift.sine, b.shift.sine) },
            { "shift.cosine", sameBits (a.shift.cosine, b.shift.cosine) },
            { "pitchLfo.sine", sameBits (a.pitchLfo.sine, b.pitchLfo.sine) },
            { "pitchLfo.cosine", sameBits (a.pitchLfo.cosine, b.pitchLfo.cosine) },
            { "delayLfo.sine", sameBits (a.delayLfo.sine, b.delayLfo.sine) },
            { "delayLfo.cosine", sameBits (a.delayLfo.cosine, b.delayLfo.cosine) },
            { "fade", sameBits (a.fade, b.fade) },
            { "fadeStep", sameBits (a.fadeStep, b.fadeStep) },
        };

        // Checked in the order listed, so a wrong delay is reported before the read position it
        // feeds.
        for (const auto& [name, same] : fields)
            if (! same)
                return name;

        return {};
    }

    // The persons' part of the engine, as the processor holds it.
    struct Voices
    {
        QuadratureSplitter splitters[2];
        // Held through a pointer, so copyFrom has to copy the frames explicitly.
        std::unique_ptr<DelayRings> rings = std::make_unique<DelayRings>();
        Person persons[PersonVoices::maxPersons];
        int writeIndex = 0;

        // Both splitters are prepared at the same rate and both ring channels are cleared, so a
        // fresh Voices is silent and deterministic.
        explicit Voices (float sampleRate = 48000.0f)
        {
            for (auto& s : splitters)
                s.prepare (sampleRate);

            rings->clearChannel (0);
            rings->clearChannel (1);
        }

        // A deep copy, including the splitters' filter state, so the two routines see the same
        // history.
        void copyFrom (const Voices& other)
        {
            splitters[0] = other.splitters[0];
            splitters[1] = other.splitters[1];
            std::memcpy (rings->frames, other.rings->frames, sizeof (rings->frames));
            writeIndex = other.writeIndex;

            for (int j = 0; j < PersonVoices::maxPersons; ++j)
                copyPerson (persons[j], other.persons[j]);
        }
    };

    // processBlock's order, one sample at a time: splitter into the rings, guard, position stage for every
    // person, then the voice stage of the sounding persons summed in index order.
    void processSampleBySample (Voices& v, const Settings& s, const float* const* in, float* const* out, int numSamples)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const int w = v.writeIndex;

            for (int c = 0; c < s.numChannels; ++c)
            {
                // The tiny offset is part of the order the span path is compared against bit for
                // bit, so it cannot change here alone.
                const auto [p, q] = v.splitters[c].processSample (in[c][i] + 1.0e-10f);
                v.rings->ringI (c, w) = p;
                v.rings->ringQ (c, w) = q;
            }

            // A read at J + 1 can run one past the last ring index. The guard is refreshed right
            // after index 0 is rewritten, before any read in this sample.
            if (w == 0)
                for (int c = 0; c < s.numChannels; ++c)
                    v.rings->copyGuard (c);

            // Runs for every person below the population, sounding or not, so positions and LFOs
            // keep moving under solo.
            for (int j = 0; j < s.population; ++j)
            {
                Person& p = v.persons[j];
                p.delayLfo.advance (p.delayLfo.step);
                p.pitchLfo.advance (p.pitchLfo.step);
                // The delay LFO is advanced first, so the position uses its new sine.
                float position = p.delayLfo.sine * p.delayModDepth + (float) p.delay;

                // Clamping to 1 means delays 0 and 1 both give n = 1 with fraction 0. The voice
                // then reads only J + 1 = w, the sample just written.
                if (position < 1.0f)
                    position = 1.0f;

                // For example, position 10.25 gives n = 10 and fraction 0.25, so J = w − 10 and J
                // + 1 = w − 9.
                const int n = (int) position;
                p.readFraction = position - (float) n;
                p.readIndex = (w - n) & ringMask;
            }

            // Zeroed first because the voices are summed into the output.
            for (int c = 0; c < s.numChannels; ++c)
                out[c][i] = 0.0f;

            for (int j = 0; j < s.population; ++j)
            {
                // A soloPerson at or above the population matches no j, so nothing sounds. Skipped
                // persons advance neither shift nor fade.
                if (s.solo && j != s.soloPerson)
                    continue;

                Person& p = v.persons[j];
                // The instantaneous shift combines the pitch LFO scaled by its depth, the person's
                // own step and the global step.
                const float step = p.pitchModDepth * p.pitchLfo.sine + p.shift.step + s.pitchAllStep;
                p.shift.advance (step);

                const int J = p.readIndex;
                const float k = p.gain * p.fade;

                for (int c = 0; c < s.numChannels; ++c)
                {
                    const DelayRings& r = *v.rings;
                    const float a = r.ringQ (c, J) * p.shift.cosine + r.ringI (c, J) * p.shift.sine;
                    const float b = r.ringQ (c, J + 1) * p.shift.cosine + r.ringI (c, J + 1) * p.shift.sine;
                    // The fraction weights the older sample J, so 0.25 gives 0.25·a + 0.75·b.
                    const float voice = (a - b) * p.readFraction + b;
                    // The left pan applies to channel 0 and the right pan to channel 1. With one
                    // channel only the left pan is used.
                    out[c][i] = out[c][i] + (c == 0 ? p.panLeft : p.panRight) * k * voice;
                }

                // A falling fade that passes zero turns upward and takes the target delay in the
                // same sample, keeping its value below zero. A rising fade stops at exactly 1. At
                // 0.0002 per sample, each half of a dip from 1 takes about 5000 samples.
                if (p.fadeStep != 0.0f)
                {
                    p.fade = p.fade + p.fadeStep;

                    if (p.fade < 0.0f)
                    {
                        p.fadeStep = 0.0002f;
                        p.delay = p.targetDelay;
                    }
                    else if (p.fade > 1.0f)
                    {
                        p.fade = 1.0f;
                        p.fadeStep = 0.0f;
                    }
                }
            }

            // Advanced only after every read of this sample, so a delay of 1 reads the new sample
            // rather than the one before it.
            v.writeIndex = (w + 1) & ringMask;
        }
    }

    // The processor's way: spans as long as safeSpan allows, the splitter over the whole span, then the persons.
    void processInSpans (Voices& v, const Settings& s, const float* const* in, float* const* out, int numSamples,
                         int maxSpan = 256, RenderFunction renderFunction = PersonVoices::render)
    {
        for (int offset = 0; offset < numSamples;)
        {
            const int wanted = std::min (maxSpan, numSamples - offset);
            // The span must lie in [1, wanted]. A span of 0 would stall the loop.
            const int span = PersonVoices::safeSpan (v.persons, s.population, wanted);
            EXPECT_GE (span, 1);
            EXPECT_LE (span, wanted);

            // With one channel both entries point at channel 0, so the second pointer never
            // reaches a missing buffer.
            const float* spanIn[2] = { in[0] + offset, in[s.numChannels - 1] + offset };
            float* spanOut[2] = { out[0] + offset, out[s.numChannels - 1] + offset };

            // The whole span is written into the rings before any person reads it. This matches
            // the per-sample order because no read reaches past the span's own writes.
            splitIntoRings (v.splitters, s.numChannels, spanIn, *v.rings, v.writeIndex, span);

            for (int c = 0; c < s.numChannels; ++c)
                std::fill (spanOut[c], spanOut[c] + span, 0.0f);

            // The render adds into the output, which was zeroed above.
            renderFunction (v.persons, s, *v.rings, v.writeIndex, spanOut, span);
            v.writeIndex = (v.writeIndex + span) & ringMask;
            offset += span;
        }
    }

    struct Signal
    {
        // in and out alias the same storage, so one Signal can be processed in place. Most tests
        // pass separate Signals instead.
        std::vector<float> channels[2];
        const float* in[2];
        float* out[2];

        Signal (int numSamples)
        {
            for (auto& c : channels)
                c.assign ((size_t) numSamples, 0.0f);

            in[0] = out[0] = channels[0].data();
            in[1] = out[1] = channels[1].data();
        }
    };

    // Unit gain on both channels, no delay, modulation, shift or dip; each test changes what it needs.
    void setPlainPerson (Person& p)
    {
        p.delay = 0;
        p.targetDelay = 0;
        p.gain = 1.0f;
        p.panLeft = 1.0f;
        p.panRight = 1.0f;
        p.shift.sine = 0.0f;
        p.shift.cosine = 1.0f;
        p.shift.step = 0.0f;
        p.pitchLfo.step = 0.0f;
        p.delayLfo.step = 0.0f;
        p.pitchModDepth = 0.0f;
        p.delayModDepth = 0.0f;
        p.fade = 1.0f;
        p.fadeStep = 0.0f;
    }

    // Amplitude of the component at `frequency` under a Hann window.
    double amplitudeAt (const float* x, int numSamples, double frequency, double sampleRate)
    {
        // Correlates x with a complex exponential at `frequency` under a Hann window. Doubling and
        // dividing by the window sum makes a sine of amplitude A read close to A.
        std::complex<double> sum;
        double windowSum = 0.0;

        for (int n = 0; n < numSamples; ++n)
        {
            const double w = 0.5 - 0.5 * std::cos (2.0 * pi * n / numSamples);
            sum += w * (double) x[n] * std::polar (1.0, -2.0 * pi * frequency * n / sampleRate);
            windowSum += w;
        }

        return 2.0 * std::abs (sum) / windowSum;
    }

    //==============================================================================
    // Fast paths against the sample-by-sample order.

    void randomisePerson (Person& p, std::mt19937& rng, float sampleRate)
    {
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        auto between = [&] (double lo, double hi) { return lo + (hi - lo) * unit (rng); };
        auto randomDelay = [&]
        {
            switch (rng() % 6)
            {
            case 0:
                return (int) between (0.0, 4.0); // below the minimum read position
            case 1:
                return (int) between (31000.0, 32000.0); // 96 kHz-sized, close to the ring's end
            case 2:
                return (int) between (ringLength - 300.0, ringLength + 3.0); // a span or less from the end
            case 3:
                return (int) between (32000.0, 33500.0); // past the ring length: distances wrap
            default:
                return (int) between (0.0, sampleRate / 3.0);
            }
        };

        // Each oscillator starts on the unit circle at a random phase.
        for (auto* o : { &p.shift, &p.pitchLfo, &p.delayLfo })
        {
            const double phase = between (0.0, 2.0 * pi);
            o->sine = (float) std::sin (phase);
            o->cosine = (float) std::cos (phase);
        }

        p.shift.step = oscillatorStep (between (-80.0, 80.0), sampleRate);
        p.pitchLfo.step = oscillatorStep (between (0.2, 2.8), sampleRate);
        p.delayLfo.step = oscillatorStep (between (0.1, 2.1), sampleRate);
        p.pitchModDepth = (float) between (0.0, 0.01);
        // Half the draws keep the delay modulation within ±2 samples, so positions stay close to
        // the chosen delay.
        p.delayModDepth = (float) between (0.0, (rng() % 2) ? 550.0 : 2.0);
        p.delay = randomDelay();
        p.targetDelay = randomDelay();
        p.gain = (float) between (0.1, 0.5);
        p.panLeft = (float) between (0.0, 1.0);
        p.panRight = (float) between (0.0, 1.0);
        p.readFraction = unit (rng);
        p.readIndex = (int) (rng() & ringMask);

        // Four fade states: falling, rising, falling within 100 samples of crossing zero, and at
        // rest.
        switch (rng() % 4)
        {
        case 0:
            p.fade = unit (rng);
            p.fadeStep = -Person::fadeRate;
            break;
        case 1:
            p.fade = unit (rng);
            p.fadeStep = Person::fadeRate;
            break;
        case 2:
            p.fade = 0.02f * unit (rng);
            p.fadeStep = -Person::fadeRate;
            break; // about to jump
        default:
            p.fade = 1.0f;
            p.fadeStep = 0.0f;
            break;
        }
    }

    // Uniform in [-1, 1); cheaper than the standard distributions, which matters for the half million draws here.
    float randomSignal (std::mt19937& rng) { return (float) (int32_t) rng() * (1.0f / 2147483648.0f); }

    void randomiseVoices (Voices& v, std::mt19937& rng)
    {
        // Every frame is overwritten, then both guards are recopied so they stay consistent with
        // the new contents.
        for (auto& f : v.rings->frames)
            f = randomSignal (rng);

        v.rings->copyGuard (0);
        v.rings->copyGuard (1);

        for (auto& splitter : v.splitters)
            for (auto& section : splitter.sections)
                section.x1 = randomSignal (rng), section.y1 = randomSignal (rng);

        v.writeIndex = (int) (rng() & ringMask);

        for (auto& p : v.persons)
            randomisePerson (p, rng, 96000.0f);
    }

    // Fixes the path at compile time, so renderOnPath fits the RenderFunction pointer type.
    template <PersonVoices::Path path>
    void renderOn (Person* persons, const Settings& s, const DelayRings& rings, int writeIndex, float* const* out,
                   int numSamples) noexcept
    {
        PersonVoices::renderOnPath (path, persons, s, rings, writeIndex, out, numSamples);
    }

    RenderFunction renderFunctionFor (PersonVoices::Path path)
    {
        switch (path)
        {
        case PersonVoices::Path::sse2:
            return renderOn<PersonVoices::Path::sse2>;
        case PersonVoices::Path::avx2:
            return renderOn<PersonVoices::Path::avx2>;
        case PersonVoices::Path::avx512:
            return renderOn<PersonVoices::Path::avx512>;
        // Scalar, and any value not listed, falls back to the scalar path.
        case PersonVoices::Path::scalar:
            break;
        }

        return renderOn<PersonVoices::Path::scalar>;
    }

    class PersonVoicesExactness : public testing::TestWithParam<PersonVoices::Path>
    {
    };

    // Sweeps every population from 0 to maxPersons, one and two channels, and solo on and off.
    // Each case runs three blocks of random length and span cap, continuing from the state left by
    // the previous block.
    TEST_P (PersonVoicesExactness, MatchesSampleBySampleOrderBitForBit)
    {
        if (! SimdPaths::isAvailable (GetParam()))
            GTEST_SKIP() << SimdPaths::name (GetParam()) << " is not available here";

        std::mt19937 rng (20240611);
        Voices expected (96000.0f), actual (96000.0f);

        for (int population = 0; population <= PersonVoices::maxPersons; ++population)
        {
            for (int channels = 1; channels <= 2; ++channels)
            {
                for (bool solo : { false, true })
                {
                    SCOPED_TRACE (testing::Message()
                                  << "population " << population << ", channels " << channels << ", solo " << solo);

                    // Only expected is randomised. actual is then copied from it, so any
                    // difference comes from the processing itself.
                    randomiseVoices (expected, rng);
                    actual.copyFrom (expected);

                    Settings s;
                    s.population = population;
                    s.numChannels = channels;
                    s.solo = solo;
                    // Can equal maxPersons, which names no person, so solo then silences
                    // everything.
                    s.soloPerson = (int) (rng() % (PersonVoices::maxPersons + 1));
                    s.pitchAllStep = oscillatorStep (randomSignal (rng) * 440.0, 96000.0);

                    for (int block = 0; block < 3; ++block)
                    {
                        const int numSamples = 1 + (int) (rng() % 700);
                        // Half the blocks use the processor's cap of 256. The rest use 1–300,
                        // which forces short and uneven spans.
                        const int maxSpan = (rng() % 2) ? 256 : 1 + (int) (rng() % 300);
                        Signal in (numSamples), outExpected (numSamples), outActual (numSamples);

                        for (auto& c : in.channels)
                            for (auto& x : c)
                                x = randomSignal (rng);

                        processSampleBySample (expected, s, in.in, outExpected.out, numSamples);
                        processInSpans (actual, s, in.in, outActual.out, numSamples, maxSpan,
                                        renderFunctionFor (GetParam()));

                        for (int c = 0; c < channels; ++c)
                        {
                            const auto mismatch = std::mismatch (
                                outExpected.channels[c].begin(), outExpected.channels[c].end(),
                                outActual.channels[c].begin(), [] (float a, float b) { return sameBits (a, b); });
                            // Reports the first sample whose bits differ.
                            ASSERT_TRUE (mismatch.first == outExpected.channels[c].end())
                                << "block " << block << ", channel " << c << ", sample "
                                << (mismatch.first - outExpected.channels[c].begin());
                        }

                        // Persons at and above the population must be left exactly as they were.
                        for (int j = 0; j < PersonVoices::maxPersons; ++j)
                            ASSERT_EQ (personDifference (expected.persons[j], actual.persons[j]), "") << "person " << j;

                        // Rings, splitters and write index must match too, or later blocks would
                        // drift.
                        ASSERT_EQ (
                            std::memcmp (expected.rings->frames, actual.rings->frames, sizeof (DelayRings::frames)), 0);
                        ASSERT_TRUE (sameBits (expected.splitters, actual.splitters));
                        ASSERT_EQ (expected.writeIndex, actual.writeIndex);

                        // Between blocks, as the processor's parameter handler would: new delays start dips.
                        for (int j = 0; j < PersonVoices::maxPersons; ++j)
                        {
                            if (rng() % 8 == 0)
                            {
                                // Targets up to 32999 reach the ring-end and past-length region
                                // that randomDelay also covers.
                                const int target = (int) (rng() % 33000);
                                expected.persons[j].targetDelay = actual.persons[j].targetDelay = target;
                                expected.persons[j].fadeStep = actual.persons[j].fadeStep = -Person::fadeRate;
                            }
                        }
                    }
                }
            }
        }
    }

    // Each instance is named after its path through SimdPaths::name.
    INSTANTIATE_TEST_SUITE_P (Paths, PersonVoicesExactness,
                              testing::Values (PersonVoices::Path::scalar, PersonVoices::Path::sse2,
                                               PersonVoices::Path::avx2, PersonVoices::Path::avx512),
                              [] (const testing::TestParamInfo<PersonVoices::Path>& info)
                              { return std::string (SimdPaths::name (info.param)); });

    //==============================================================================

    TEST (PersonVoices, SafeSpanIsTheFullSpanForDelaysAwayFromTheRingEnd)
    {
        Voices v;
        std::mt19937 rng (7);

        for (auto& p : v.persons)
        {
            randomisePerson (p, rng, 48000.0f);
            // Keeps every delay well inside the ring, so the wanted span is never cut.
            p.delay = p.targetDelay = (int) (rng() % 16000); // 48 kHz: one third of a second at most
        }

        EXPECT_EQ (PersonVoices::safeSpan (v.persons, 60, 256), 256);
        EXPECT_EQ (PersonVoices::safeSpan (v.persons, 60, 17), 17);
        // A request for 0 samples still returns 1, so callers always make progress.
        EXPECT_EQ (PersonVoices::safeSpan (v.persons, 60, 0), 1);

        // One person reading 100 samples short of the ring length leaves less than 100 samples of room; a person
        // at or above the population does not count.
        setPlainPerson (v.persons[30]);
        // Plain person 30 reads 100 samples short of the ring length, so the span must shrink
        // below 100 while the population includes it.
        v.persons[30].delay = ringLength - 100;
        const int span = PersonVoices::safeSpan (v.persons, 60, 256);
        EXPECT_LT (span, 100);
        EXPECT_GT (span, 80);
        EXPECT_EQ (PersonVoices::safeSpan (v.persons, 30, 256), 256);

        // Only a falling dip can reach the target delay within the span.
        v.persons[30].delay = 10;
        v.persons[30].targetDelay = ringLength - 100;
        EXPECT_EQ (PersonVoices::safeSpan (v.persons, 60, 256), 256);
        v.persons[30].fadeStep = -Person::fadeRate;
        // Once the dip falls, the target may take over within the span, so the target limits it
        // too.
        EXPECT_LT (PersonVoices::safeSpan (v.persons, 60, 256), 100);
    }

    TEST (PersonVoices, ShiftMovesAToneByTheOscillatorFrequencyWithTheImageFarDown)
    {
        constexpr double fs = 48000.0;

        // The image limit holds for an upward shift; a downward one only has to go the right way.
        struct Case
        {
            double shift, wanted, image, imageLimitDb;
        };

        // A 1 kHz tone shifted by ±100 Hz must land at 1100 or 900 Hz. The mirror frequency must
        // stay 50 dB down for the upward shift and 30 dB down for the downward one.
        for (const auto& c : { Case { 100.0, 1100.0, 900.0, -50.0 }, Case { -100.0, 900.0, 1100.0, -30.0 } })
        {
            SCOPED_TRACE (testing::Message() << "shift " << c.shift);
            Voices v;
            setPlainPerson (v.persons[0]);
            v.persons[0].gain = 0.5f;
            v.persons[0].shift.step = oscillatorStep (c.shift, fs);

            Settings s;
            s.population = 1;
            // Only the last 9600 samples (0.2 s) are analysed, after the splitter has settled.
            constexpr int numSamples = 48000, analysed = 9600;
            Signal sig (numSamples);

            for (int n = 0; n < numSamples; ++n)
                sig.channels[0][(size_t) n] = (float) std::sin (2.0 * pi * 1000.0 * n / fs);

            processInSpans (v, s, sig.in, sig.out, numSamples);

            const float* tail = sig.out[0] + numSamples - analysed;
            const double wanted = amplitudeAt (tail, analysed, c.wanted, fs);
            const double image = amplitudeAt (tail, analysed, c.image, fs);

            // Gain 0.5 on a unit-amplitude tone should give an amplitude of 0.5 at the shifted
            // frequency.
            EXPECT_NEAR (wanted, 0.5, 0.005);
            EXPECT_LT (20.0 * std::log10 (image / wanted), c.imageLimitDb);
        }
    }

    TEST (PersonVoices, DelayShowsAsTheImpulseArrival)
    {
        // Leaves 64 samples after the longest tested delay's arrival at 31998.
        constexpr int numSamples = 32000 + 64;
        Signal impulse (numSamples);
        impulse.channels[0][0] = 1.0f;

        auto response = [&] (int delay)
        {
            Voices v;
            setPlainPerson (v.persons[0]);
            v.persons[0].delay = v.persons[0].targetDelay = delay;
            Settings s;
            s.population = 1;
            Signal out (numSamples);
            processInSpans (v, s, impulse.in, out.out, numSamples);
            return out.channels[0];
        };

        // Delay 0 and 1 both read the sample written in the same period; delay d reads d - 1 samples back.
        const auto direct = response (0);
        ASSERT_GT (std::abs (direct[0]), 1.0e-3f);
        EXPECT_EQ (response (1), direct);

        for (int delay : { 2, 3, 17, 1000, 31999 })
        {
            SCOPED_TRACE (testing::Message() << "delay " << delay);
            const auto delayed = response (delay);
            // Because J + 1 = w − d + 1, delay d reads d − 1 samples back.
            const int arrival = delay - 1;

            for (int i = 0; i < arrival; ++i)
                ASSERT_EQ (delayed[(size_t) i], 0.0f) << "sample " << i;

            // The delayed output must equal the direct response shifted, bit for bit.
            for (int i = arrival; i < numSamples; ++i)
                ASSERT_EQ (delayed[(size_t) i], direct[(size_t) (i - arrival)]) << "sample " << i;
        }
    }

    TEST (PersonVoices, ModulatedDelayInterpolatesBetweenNeighbours)
    {
        // A held read position of 10.25 gives 0.25 of the sample 10 back and 0.75 of the one 9 back.
        Voices v;
        setPlainPerson (v.persons[0]);
        v.persons[0].delay = 10;
        v.persons[0].delayModDepth = 0.25f;
        v.persons[0].delayLfo.sine = 1.0f;
        v.persons[0].delayLfo.cosine = 0.0f;

        Settings s;
        s.population = 1;
        constexpr int numSamples = 64;
        Signal ramp (numSamples), out (numSamples);

        for (int n = 0; n < numSamples; ++n)
            ramp.channels[0][(size_t) n] = (float) n;

        processInSpans (v, s, ramp.in, out.out, numSamples);

        const auto* r = v.rings.get();
        // writeIndex started at 0 and 64 samples were written, so the last write was at 63.
        const int w = numSamples - 1;
        // ringQ alone gives the voice, because the plain person's shift has cosine 1 and sine 0.
        const float older = r->ringQ (0, w - 10), newer = r->ringQ (0, w - 9);
        EXPECT_EQ (v.persons[0].readFraction, 0.25f);
        EXPECT_FLOAT_EQ (out.channels[0].back(), 0.25f * older + 0.75f * newer);
    }

    TEST (PersonVoices, PanGainsGoToTheirChannels)
    {
        // Maps 0→0, 0.5→0.6875 and 1→1, matching the processor's pinned pans.
        auto panCurve = [] (float t) { return (1.5f - 0.5f * t * t) * t; };
        constexpr int numSamples = 512;
        Signal in (numSamples);
        std::mt19937 rng (3);
        std::uniform_real_distribution<float> signal (-1.0f, 1.0f);

        for (auto& x : in.channels[0])
            x = signal (rng);

        in.channels[1] = in.channels[0];

        auto run = [&] (float left, float right)
        {
            Voices v;
            setPlainPerson (v.persons[0]);
            v.persons[0].gain = 0.5f;
            v.persons[0].panLeft = left;
            v.persons[0].panRight = right;
            Settings s;
            s.population = 1;
            s.numChannels = 2;
            Signal out (numSamples);
            processInSpans (v, s, in.in, out.out, numSamples);
            return out;
        };

        // Both pans at 1 give the reference each pan must scale.
        const Signal unit = run (1.0f, 1.0f);

        for (float pan : { 0.0f, 0.5f, 1.0f })
        {
            SCOPED_TRACE (testing::Message() << "pan " << pan);
            const float left = panCurve (1.0f - pan), right = panCurve (pan);
            const Signal out = run (left, right);

            for (int i = 0; i < numSamples; ++i)
            {
                EXPECT_NEAR (out.channels[0][(size_t) i], left * unit.channels[0][(size_t) i], 1.0e-6f);
                EXPECT_NEAR (out.channels[1][(size_t) i], right * unit.channels[1][(size_t) i], 1.0e-6f);
            }

            // At the centre both pans are 0.6875 and the inputs are equal, so the channels must
            // match exactly.
            if (pan == 0.5f)
            {
                EXPECT_EQ (out.channels[0], out.channels[1]);
            }
        }
    }

    //==============================================================================
    // The gain dip around a delay change.

    struct DipTrace
    {
        std::vector<float> fade, fadeStep;
        std::vector<int> delay;
    };

    // Processes one silent sample per call and records the first person's fade, step and delay
    // after each one.
    DipTrace traceDip (Voices& v, int numSamples)
    {
        Settings s;
        s.population = 1;
        Signal in (1), out (1);
        DipTrace t;

        for (int i = 0; i < numSamples; ++i)
        {
            processInSpans (v, s, in.in, out.out, 1);
            t.fade.push_back (v.persons[0].fade);
            t.fadeStep.push_back (v.persons[0].fadeStep);
            t.delay.push_back (v.persons[0].delay);
        }

        return t;
    }

    // Returns the first sample from `from` on with a negative fade, or −1 if there is none.
    int firstBelowZero (const DipTrace& t, int from = 0)
    {
        for (size_t i = (size_t) from; i < t.fade.size(); ++i)
            if (t.fade[i] < 0.0f)
                return (int) i;

        return -1;
    }

    // Returns the first sample from `from` on where the fade has stopped moving, or −1 if there is
    // none.
    int firstAtRest (const DipTrace& t, int from)
    {
        for (size_t i = (size_t) from; i < t.fade.size(); ++i)
            if (t.fadeStep[i] == 0.0f)
                return (int) i;

        return -1;
    }

    TEST (PersonVoices, DipFallsJumpsAtTheBottomAndRisesBack)
    {
        Voices v;
        Person& p = v.persons[0];
        setPlainPerson (p);
        p.delay = 100;
        p.targetDelay = 500;
        // requestDip only marks the request. takeDipRequest turns it into a falling step of
        // 0.0002.
        p.requestDip();
        p.takeDipRequest();
        ASSERT_EQ (p.fadeStep, -0.0002f);

        const DipTrace t = traceDip (v, 10100);
        EXPECT_EQ (t.fade[0], 1.0f - 0.0002f);
        // After 1000 samples: 1 − 1000·0.0002 = 0.8.
        EXPECT_NEAR (t.fade[999], 0.8f, 1.0e-4f);

        // 1/0.0002 = 5000 samples down. Float accumulation allows a sample or two either way.
        const int bottom = firstBelowZero (t);
        ASSERT_GE (bottom, 4998);
        ASSERT_LE (bottom, 5001);

        // Before the bottom the old delay holds; at it the delay jumps and the fade keeps its value below 0.
        EXPECT_EQ (t.delay[(size_t) bottom - 1], 100);
        EXPECT_EQ (t.delay[(size_t) bottom], 500);
        EXPECT_GT (t.fade[(size_t) bottom], -0.0002f);
        EXPECT_EQ (t.fadeStep[(size_t) bottom], 0.0002f);
        EXPECT_GT (t.fade[(size_t) bottom + 1], 0.0f);

        const int rest = firstAtRest (t, bottom);
        ASSERT_GT (rest, 0);
        // The rise back from just below zero also takes about 5000 samples and stops at exactly 1.
        EXPECT_NEAR (rest - bottom, 5000, 2);
        EXPECT_EQ (t.fade[(size_t) rest], 1.0f);
        EXPECT_EQ (t.fade.back(), 1.0f);
        EXPECT_EQ (t.delay.back(), 500);
    }

    TEST (PersonVoices, DelayChangeWhileRisingTurnsTheDipDownAgain)
    {
        Voices v;
        Person& p = v.persons[0];
        setPlainPerson (p);
        p.delay = 100;
        p.fade = 0.5f;
        p.fadeStep = Person::fadeRate;

        // Ten rising samples lift the fade from 0.5 to about 0.502.
        const DipTrace rising = traceDip (v, 10);
        EXPECT_GT (rising.fade.back(), 0.5f);

        p.targetDelay = 700;
        p.requestDip();
        p.takeDipRequest();

        const DipTrace t = traceDip (v, 3000);
        EXPECT_LT (t.fade[0], rising.fade.back());

        const int bottom = firstBelowZero (t);
        // Falling from about 0.502 at 0.0002 per sample crosses zero after about 2510 samples.
        EXPECT_NEAR (bottom, 2510, 3);
        EXPECT_EQ (t.delay[(size_t) bottom - 1], 100);
        EXPECT_EQ (t.delay[(size_t) bottom], 700);
    }

    //==============================================================================

    TEST (PersonVoices, SoloOnAnAbsentPersonIsSilentWhileTheLfosTurn)
    {
        std::mt19937 rng (11);
        Voices v;

        for (auto& p : v.persons)
            randomisePerson (p, rng, 48000.0f);

        Settings s;
        // Solo targets 3, 59 and 60 all lie at or above the population of 3, so no one sounds.
        s.population = 3;
        s.solo = true;
        s.numChannels = 2;

        for (int soloPerson : { 3, 59, 60 })
        {
            s.soloPerson = soloPerson;
            const float shiftBefore = v.persons[0].shift.sine, fadeBefore = v.persons[1].fade;
            const float lfoBefore = v.persons[2].delayLfo.sine;

            constexpr int numSamples = 300;
            Signal in (numSamples), out (numSamples);
            std::uniform_real_distribution<float> signal (-1.0f, 1.0f);

            for (auto& c : in.channels)
                for (auto& x : c)
                    x = signal (rng);

            processInSpans (v, s, in.in, out.out, numSamples);

            for (const auto& c : out.channels)
                EXPECT_TRUE (std::all_of (c.begin(), c.end(), [] (float x) { return x == 0.0f; }));

            // Voice-stage state (shift phase, fade) must stay put, while the position stage still
            // turns the delay LFO.
            EXPECT_EQ (v.persons[0].shift.sine, shiftBefore);
            EXPECT_EQ (v.persons[1].fade, fadeBefore);
            EXPECT_NE (v.persons[2].delayLfo.sine, lfoBefore);
        }
    }
} // namespace
