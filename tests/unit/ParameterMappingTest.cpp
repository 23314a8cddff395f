/*
 * Checks how the audio processor turns each normalised parameter value into the engine values it
 * stores. Each test builds a processor, usually prepared at a known rate through ProcessorAt, and
 * sends ids and values straight to parameterChanged. It then reads the resulting atomics back:
 * per-person oscillator steps, depths, gains, pans and delays, plus global steps, gains, filter
 * and spread state. Expected values are either formulas over the value and the rate, or pinned
 * numbers. Rate-dependent results depend on which rate was in force when a value was sent, so the
 * order of prepareToPlay and parameterChanged matters.
 */
#include "core/PluginProcessor.h"
#include "support/ProcessorTestUtilities.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace testing_utilities;

namespace
{
    // Per-sample step for an oscillator at `frequency` Hz: 2·sin(π·f/rate). A negative frequency
    // gives a negative step, and f = 0 gives exactly 0.
    double stepFor (double frequency, double rate)
    {
        return 2.0 * std::sin (juce::MathConstants<double>::pi * frequency / rate);
    }

    struct ProcessorAt
    {
        // Prepares with a 512-sample block before any parameter is sent, so every rate-dependent
        // mapping below sees `rate`.
        explicit ProcessorAt (double rate) { processor.prepareToPlay (rate, 512); }
        TollyvandrelAudioProcessor processor;
    };
} // namespace

TEST (ParameterMapping, PersonRowsFollowTheirFrequenciesDelaysAndGainsAtEveryRate)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        ProcessorAt at (rate);
        auto& p = at.processor;

        // Sweeps the whole normalised range. For example, v = 0.25 expects a shift of 160·0.25 −
        // 80 = −40 Hz and a pitch LFO of 2.6·0.015625 + 0.2 = 0.240625 Hz.
        for (const float v : { 0.0f, 0.25f, 0.5f, 0.8f, 1.0f })
        {
            SCOPED_TRACE (v);
            p.parameterChanged ("P3_parPitchShift", v);
            p.parameterChanged ("P3_parPitchModSpeed", v);
            p.parameterChanged ("P3_parDelayModSpeed", v);
            p.parameterChanged ("P3_parPitchModGain", v);
            p.parameterChanged ("P3_parDelayModGain", v);
            p.parameterChanged ("P3_parGain", v);
            p.parameterChanged ("P3_parDelayTime", v);
            p.parameterChanged ("parPitchAll", v);

            // Only person 3 is checked, because every per-person id above carries the "P3_"
            // prefix.
            const auto& person = p.persons[3];
            EXPECT_NEAR (person.shift.step.load(), stepFor (160.0 * v - 80.0, rate), 2e-7);
            EXPECT_NEAR (person.pitchLfo.step.load(), stepFor (2.6 * v * v * v + 0.2, rate), 1e-8);
            EXPECT_NEAR (person.delayLfo.step.load(), stepFor (2.0 * std::pow (v, 4.0) + 0.1, rate), 1e-8);
            EXPECT_NEAR (p.pitchAllStep.load(), stepFor (880.0 * v - 440.0, rate), 1e-6);
            EXPECT_FLOAT_EQ (person.pitchModDepth.load(), 0.01f * v);
            EXPECT_FLOAT_EQ (person.delayModDepth.load(), 550.0f * v);
            EXPECT_FLOAT_EQ (person.gain.load(), 0.4f * v + 0.1f);
            // At v = 1 and 44100 Hz the exact value is 14700, but the stored delay is 14699, so
            // the tolerance must exceed one sample.
            EXPECT_NEAR (person.targetDelay.load(), v * rate / 3.0,
                         1.01); // truncated, with the constant a step below 1/3
        }
    }
}

TEST (ParameterMapping, PinnedValues)
{
    struct DelayCase
    {
        double rate;
        int samples;
    };

    // Each pinned count is one below rate/3, for example 44100/3 = 14700 becomes 14699.
    for (const auto& c : { DelayCase { 44100.0, 14699 }, DelayCase { 48000.0, 15999 }, DelayCase { 96000.0, 31999 } })
    {
        ProcessorAt at (c.rate);
        at.processor.parameterChanged ("P0_parDelayTime", 1.0f);
        EXPECT_EQ (at.processor.persons[0].targetDelay.load(), c.samples) << c.rate;
    }

    ProcessorAt at (44100.0);
    auto& p = at.processor;

    // The pinned pans follow (1.5 − 0.5t²)·t, with t = 1 − pan on the left and t = pan on the
    // right. For 0.25: left (1.5 − 0.28125)·0.75 = 0.9140625, right 1.46875·0.25 = 0.3671875.
    p.parameterChanged ("P7_parPan", 0.25f);
    EXPECT_EQ (p.persons[7].panLeft.load(), 0.9140625f);
    EXPECT_EQ (p.persons[7].panRight.load(), 0.3671875f);
    p.parameterChanged ("P7_parPan", 0.5f);
    EXPECT_EQ (p.persons[7].panLeft.load(), 0.6875f);
    EXPECT_EQ (p.persons[7].panRight.load(), 0.6875f);
    p.parameterChanged ("P7_parPan", 0.0f);
    EXPECT_EQ (p.persons[7].panLeft.load(), 1.0f);
    EXPECT_EQ (p.persons[7].panRight.load(), 0.0f);

    // A value of 0.5 sits at the centre of both the ±80 Hz and the ±440 Hz ranges, so the steps
    // must be exactly 0.
    p.parameterChanged ("P12_parPitchShift", 0.5f);
    EXPECT_EQ (p.persons[12].shift.step.load(), 0.0f);
    p.parameterChanged ("parPitchAll", 0.5f);
    EXPECT_EQ (p.pitchAllStep.load(), 0.0f);

    // Population truncates 59.9 to 59. Solo switches on only at the full value 1.0, not at 0.99.
    p.parameterChanged ("parPopulation", 59.9f);
    EXPECT_EQ (p.population.load(), 59);
    p.parameterChanged ("parSolo", 0.99f);
    EXPECT_EQ (p.solo.load(), 0);
    p.parameterChanged ("parSolo", 1.0f);
    EXPECT_EQ (p.solo.load(), 1);
    p.parameterChanged ("parGlobalWet", 0.5f);
    EXPECT_EQ (p.wetGain.load(), 1.0f);
    p.parameterChanged ("parGlobalDry", 0.25f);
    EXPECT_EQ (p.dryGain.load(), 0.25f);

    // Full bass cut gives a 400 Hz cutoff on both channels, with coefficient 1 − 2π·400/rate. At 0
    // the constant is 314.15927, the same form for 50 Hz.
    p.parameterChanged ("parBassCut", 1.0f);
    EXPECT_EQ (p.bassCut[0].cutoff.load(), 400.0f);
    EXPECT_EQ (p.bassCut[1].coefficient.load(), 1.0f - 2513.2742f / 44100.0f);
    p.parameterChanged ("parBassCut", 0.0f);
    EXPECT_EQ (p.bassCut[0].coefficient.load(), 1.0f - 314.15927f / 44100.0f);
}

// Sending an unchanged delay still sets dipRequested. Taking the request starts the fall at
// −0.0002 per sample and clears the flag.
TEST (ParameterMapping, EveryDelayChangeRestartsTheDipEvenWithoutANewTarget)
{
    ProcessorAt at (44100.0);
    auto& p = at.processor;

    p.parameterChanged ("P0_parDelayTime", 1.0f);
    p.parameterChanged ("P0_parDelayTime", 1.0f);
    EXPECT_EQ (p.persons[0].targetDelay.load(), 14699);
    EXPECT_TRUE (p.persons[0].dipRequested.load());

    p.persons[0].takeDipRequest();
    EXPECT_EQ (p.persons[0].fadeStep, -0.0002f);
    EXPECT_FALSE (p.persons[0].dipRequested.load());
}

// Out-of-range person indices, unmapped suffixes, editor-side ids and the empty id must all only
// raise `edited`, leaving engine values such as population and wet gain untouched.
TEST (ParameterMapping, UnknownAndEditorOnlyIdsOnlyMarkTheProcessorEdited)
{
    ProcessorAt at (48000.0);
    auto& p = at.processor;
    const int population = p.population.load();
    const float wet = p.wetGain.load();

    for (const auto* id : { "parRandLower", "parRandUpper", "parAxis", "parSomethingElse", "P60_parGain", "P99_parPan",
                            "P3_parUnknown", "" })
    {
        // Reset each time, so every id has to raise the flag on its own.
        p.edited = false;
        p.parameterChanged (id, 0.7f);
        EXPECT_TRUE (p.edited.load()) << id;
    }

    EXPECT_EQ (p.population.load(), population);
    EXPECT_EQ (p.wetGain.load(), wet);
}

TEST (ParameterMapping, ValuesSetBeforePrepareKeepTheRateInForceWhenTheyWereSet)
{
    // The processor is never prepared here. The pitch step is therefore computed at 44100 Hz, as
    // the check against stepFor shows.
    TollyvandrelAudioProcessor processor;
    processor.parameterChanged ("P2_parPitchShift", 1.0f);
    processor.parameterChanged ("parBassCut", 1.0f);
    const float stepAt44k = processor.persons[2].shift.step.load();

    // The bass cut is computed for its own 48 kHz record until prepare recomputes it.
    EXPECT_EQ (processor.bassCut[0].coefficient.load(), 1.0f - 2513.2742f / 48000.0f);

    // Preparing at 96 kHz recomputes the bass-cut coefficient but leaves the stored pitch step at
    // its 44100 Hz value.
    processor.prepareToPlay (96000.0, 512);
    EXPECT_EQ (processor.persons[2].shift.step.load(), stepAt44k);
    EXPECT_NEAR (stepAt44k, stepFor (80.0, 44100.0), 1e-7);
    EXPECT_EQ (processor.bassCut[0].coefficient.load(), 1.0f - 2.0f * 3.1415927f * 400.0f / 96000.0f);

    // Only sending the value again recomputes the step at the new rate.
    processor.parameterChanged ("P2_parPitchShift", 1.0f);
    EXPECT_NEAR (processor.persons[2].shift.step.load(), stepFor (80.0, 96000.0), 1e-7);
}

// Every spread change rebuilds the units. At 0 the pinned lengths are 48 and 2 with coefficient
// 0.63, and at 1 they are 13278 and 623.
TEST (ParameterMapping, SpreadRedesignsTheUnitsOnEveryChange)
{
    ProcessorAt at (44100.0);
    auto& p = at.processor;

    p.parameterChanged ("parAllpassSpread", 0.0f);
    EXPECT_EQ (p.spread.load(), 0.0f);
    EXPECT_EQ (p.spreadUnits[0][0].getLength(), 48);
    EXPECT_EQ (p.spreadUnits[1][7].getLength(), 2);
    EXPECT_EQ (p.spreadUnits[0][0].getCoefficient(), 0.63f);

    p.parameterChanged ("parAllpassSpread", 1.0f);
    EXPECT_EQ (p.spreadUnits[0][0].getLength(), 13278);
    EXPECT_EQ (p.spreadUnits[1][7].getLength(), 623);
}
