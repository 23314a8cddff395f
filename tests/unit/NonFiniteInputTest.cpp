// NaN and infinity from a host, as parameter values or input samples, leave no trace in the engine.

#include "support/ProcessorTestUtilities.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <memory>

using namespace testing_utilities;

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;
    constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
    constexpr float infinity = std::numeric_limits<float>::infinity();

    // Two processors in the same non-default state, reverb, spread and bass cut on, with the same random
    // oscillator phases: fed the same input they give the same output bit for bit.
    struct Twins
    {
        Twins()
        {
            for (auto* p : { &tested, &reference })
            {
                setParameter (*p, "parGlobalDry", 0.5f);
                setParameter (*p, "parReverbWet", 0.8f);
                setParameter (*p, "parReverbSize", 0.9f);
                setParameter (*p, "parAllpassSpread", 0.5f);
                setParameter (*p, "parBassCut", 1.0f);
                std::srand (17);
                p->prepareToPlay (rate, blockSize);
            }
        }

        TollyvandrelAudioProcessor tested, reference;
    };

    void process (TollyvandrelAudioProcessor& processor, juce::AudioBuffer<float>& block)
    {
        juce::MidiBuffer midi;
        processor.processBlock (block, midi);
    }

    // Clean blocks through both: the tested one must be finite and equal to the reference bit for bit.
    ::testing::AssertionResult cleanBlocksMatch (Twins& twins, juce::int64 seed)
    {
        for (int block = 0; block < 4; ++block)
        {
            auto tested = makeNoise (2, blockSize, seed + block);
            auto reference = tested;
            process (twins.tested, tested);
            process (twins.reference, reference);

            if (! allFinite (tested))
                return ::testing::AssertionFailure() << "non-finite output in clean block " << block;

            if (! sameSamples (tested, reference))
                return ::testing::AssertionFailure() << "output differs in clean block " << block;
        }

        return ::testing::AssertionSuccess();
    }
} // namespace

TEST (NonFiniteInput, ParameterValuesKeepThePreviousValue)
{
    Twins twins;
    auto& parameters = twins.tested.getParameters();

    for (const float bad : { notANumber, infinity, -infinity })
    {
        for (auto* parameter : parameters)
        {
            const float before = parameter->getValue();
            parameter->setValueNotifyingHost (bad); // what the VST3 wrapper does with a host's value
            EXPECT_EQ (parameter->getValue(), before) << parameter->getName (64) << " given " << bad;
        }

        EXPECT_TRUE (cleanBlocksMatch (twins, 100)) << "after " << bad;
    }

    // A finite value afterwards is taken as usual.
    setParameter (twins.tested, "parGlobalWet", 0.25f);
    EXPECT_EQ (parameterValue (twins.tested, "parGlobalWet"), 0.25f);
}

TEST (NonFiniteInput, SamplesAreSilenceForTheWetPathAndPassTheDryPath)
{
    struct Case
    {
        const char* what;
        int channel; // -1: both
        int first, count;
        float value;
    };

    const Case cases[] = {
        { "one NaN, left", 0, 100, 1, notANumber },
        { "one NaN, right", 1, 511, 1, notANumber },
        { "one +infinity, left", 0, 0, 1, infinity },
        { "one -infinity, right", 1, 300, 1, -infinity },
        { "a block of NaN, left", 0, 0, blockSize, notANumber },
        { "a block of +infinity, right", 1, 0, blockSize, infinity },
        { "a block of NaN, both", -1, 0, blockSize, notANumber },
        { "a block of -infinity, both", -1, 0, blockSize, -infinity },
    };

    Twins twins;
    juce::int64 seed = 1;

    for (const auto& c : cases)
    {
        auto tested = makeNoise (2, blockSize, seed++);
        auto reference = tested;
        auto hit = [&c] (int channel, int i)
        { return (c.channel < 0 || c.channel == channel) && i >= c.first && i < c.first + c.count; };

        for (int channel = 0; channel < 2; ++channel)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                if (hit (channel, i))
                {
                    tested.setSample (channel, i, c.value);
                    reference.setSample (channel, i, 0.0f);
                }
            }
        }

        process (twins.tested, tested);
        process (twins.reference, reference);

        // The block itself: the dry path carries the non-finite samples, everything else is as for silence.
        bool othersEqual = true, hitsNonFinite = true;

        for (int channel = 0; channel < 2; ++channel)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const float out = tested.getSample (channel, i);

                if (hit (channel, i))
                    hitsNonFinite &= ! std::isfinite (out);
                else
                    othersEqual &= std::memcmp (&out, reference.getReadPointer (channel) + i, sizeof (float)) == 0;
            }
        }

        EXPECT_TRUE (othersEqual) << c.what;
        EXPECT_TRUE (hitsNonFinite) << c.what;
        EXPECT_TRUE (cleanBlocksMatch (twins, seed)) << c.what;
        seed += 4;
    }
}
