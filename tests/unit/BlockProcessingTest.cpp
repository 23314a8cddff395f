/*
 * Tests of the processor's block processing, driven through prepareToPlay, setParameter and
 * processBlock: random phases drawn at prepare, resets of fades, rings and reverb, independence
 * from block size, the on/off fade and its crossfade, the clip indicator, solo normalisation, mono
 * layouts, input-copy growth, and stability over many rates and block sizes. Each test builds its
 * own processor; several seed std::srand before prepareToPlay so that separate runs draw the same
 * phases and can be compared bit for bit.
 */
#include "core/PluginProcessor.h"
#include "support/ProcessorTestUtilities.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace testing_utilities;

namespace
{
    // Output equals input: no wet signal, dry gain 1 (4 v^2 with v = 0.5).
    void makeTransparent (TollyvandrelAudioProcessor& processor)
    {
        setParameter (processor, "parGlobalWet", 0.0f);
        setParameter (processor, "parGlobalDry", 0.5f);
        setParameter (processor, "parReverbWet", 0.0f);
    }
} // namespace

TEST (BlockProcessing, PrepareDrawsThreeRandomPhasesPerPerson)
{
    TollyvandrelAudioProcessor processor;

    // 180 calls at seed 99 are three draws for each of sixty persons; the value after them is what
    // std::rand must return once prepareToPlay has drawn its share, so prepare consumes exactly
    // 180 numbers.
    std::srand (99);
    for (int i = 0; i < 180; ++i)
        std::rand();
    const int expectedNext = std::rand();

    std::srand (99);
    processor.prepareToPlay (48000.0, 512);
    EXPECT_EQ (std::rand(), expectedNext);

    // A second prepare moves the sequence on and so gives other phases.
    const float sine = processor.persons[0].shift.sine;
    processor.prepareToPlay (48000.0, 512);
    EXPECT_NE (processor.persons[0].shift.sine, sine);
}

TEST (BlockProcessing, PrepareEndsDipsAndRestartsTheRings)
{
    TollyvandrelAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    // Moving person 4's delay time starts a fade on that person; 700 samples are not enough for it
    // to finish, and the ring write position has moved on.
    setParameter (processor, "P4_parDelayTime", 0.5f);

    auto signal = makeNoise (2, 700, 1);
    processInBlocks (processor, signal, 700);
    EXPECT_LT (processor.persons[4].fade, 1.0f);
    EXPECT_NE (processor.ringWriteIndex, 0);

    // A new prepare, here at another rate, ends the fade at once, snaps the delay to its target,
    // and rewinds and clears the rings.
    processor.prepareToPlay (44100.0, 512);
    EXPECT_EQ (processor.persons[4].fade, 1.0f);
    EXPECT_EQ (processor.persons[4].fadeStep, 0.0f);
    EXPECT_EQ (processor.persons[4].delay, processor.persons[4].targetDelay.load());
    EXPECT_EQ (processor.ringWriteIndex, 0);
    EXPECT_EQ (processor.rings.ringI (0, 5), 0.0f);
}

TEST (BlockProcessing, PrepareWithoutARateKeepsThePreviousRate)
{
    TollyvandrelAudioProcessor processor;
    processor.prepareToPlay (96000.0, 512);
    // A zero rate and then a negative rate are both ignored: the stored rate and the parameter
    // rate stay at 96 kHz.
    processor.prepareToPlay (0.0, 512);
    EXPECT_EQ (processor.sampleRate.load(), 96000.0f);
    processor.prepareToPlay (-44100.0, 512);
    EXPECT_EQ (processor.parameterSampleRate.load(), 96000.0f);
}

TEST (BlockProcessing, BlockSizeDoesNotChangeTheOutput)
{
    const auto input = makeNoise (2, 12000, 42);
    juce::AudioBuffer<float> reference;

    // Sizes 64 and 4096 leave shorter last blocks (32 and 3,808 samples), 12,000 is one block;
    // each run seeds std::rand the same before prepare, so all must match the first bit for bit.
    for (const int blockSize : { 64, 1000, 4096, 12000 })
    {
        TollyvandrelAudioProcessor processor;
        processor.setCurrentProgram (3); // sixty persons, full spread, reverb
        std::srand (5);
        processor.prepareToPlay (48000.0, blockSize);

        auto signal = input;
        processInBlocks (processor, signal, blockSize);
        ASSERT_TRUE (allFinite (signal));

        if (reference.getNumSamples() == 0)
            reference = signal;
        else
            EXPECT_TRUE (sameSamples (signal, reference)) << "block size " << blockSize;
    }
}

TEST (BlockProcessing, ABlockInWhichTheFadeEndsReturnsTheInputExactly)
{
    TollyvandrelAudioProcessor processor;
    processor.prepareToPlay (48000.0, 8192);
    // Dry 0.3 is a gain other than 1, so an exact match in the second block shows the switched-off
    // path bypasses the dry gain too.
    setParameter (processor, "parGlobalDry", 0.3f);
    setParameter (processor, "parActive", 0.0f);

    // 250 ms at 48 kHz is 12,000 samples: the fade ends inside the second block of 8,192.
    auto first = makeNoise (2, 8192, 3);
    processInBlocks (processor, first, 8192);
    // After 8,192 of the 12,000 fade samples the fade is still above zero.
    EXPECT_GT (processor.activeFade, 0.0f);

    auto second = makeNoise (2, 8192, 4);
    const auto input = second;
    processInBlocks (processor, second, 8192);
    EXPECT_EQ (processor.activeFade, 0.0f);
    EXPECT_TRUE (sameSamples (second, input));

    // Off: the reverb and the spread are skipped and the rings were cleared at the end of the fade.
    auto third = makeNoise (2, 512, 5);
    const auto thirdInput = third;
    processInBlocks (processor, third, 512);
    EXPECT_TRUE (sameSamples (third, thirdInput));
}

TEST (BlockProcessing, FadingInCrossfadesTheWholeBlockWithItsEndValue)
{
    TollyvandrelAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    makeTransparent (processor);
    setParameter (processor, "parGlobalDry", 0.0f);
    setParameter (processor, "parActive", 0.0f);

    // 48,000 samples, far more than the 12,000 of the fade, so processing is fully off before it
    // is switched back on; the layout changes to mono and a new prepare follows.
    auto silence = makeNoise (1, 48000, 8);
    useChannels (processor, 1);
    processor.prepareToPlay (48000.0, 512);
    processInBlocks (processor, silence, 512);
    ASSERT_EQ (processor.activeFade, 0.0f);

    setParameter (processor, "parActive", 1.0f);
    auto block = makeNoise (1, 100, 9);
    const auto input = block;
    processInBlocks (processor, block, 100);

    // No wet and no dry: out = (0 - d) * fade + d with the fade after 100 steps of 4 / 48,000.
    float fade = 0.0f;
    // Summed in float step by step, as 100 additions rather than 100 × step, so that the expected
    // value can match exactly; 4 / 48,000 per sample reaches 1 after 12,000 samples.
    for (int i = 0; i < 100; ++i)
        fade += 4.0f / 48000.0f;
    EXPECT_EQ (processor.activeFade, fade);

    // Every sample of the block uses the fade's end value, not a per-sample ramp.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ (block.getSample (0, i), (0.0f - input.getSample (0, i)) * fade + input.getSample (0, i));
}

TEST (BlockProcessing, ClipIndicatorCountsMagnitudesOfOneAndIgnoresNaN)
{
    struct Case
    {
        float sample;
        bool clips;
    };

    // 0.99999994 is the largest float below 1 and must not count; 3 counts, and NaN must not.
    for (const auto& c : { Case { 1.0f, true }, Case { -1.0f, true }, Case { 0.99999994f, false }, Case { 3.0f, true },
                           Case { std::numeric_limits<float>::quiet_NaN(), false } })
    {
        TollyvandrelAudioProcessor processor;
        processor.prepareToPlay (48000.0, 64);
        makeTransparent (processor);

        juce::AudioBuffer<float> buffer (2, 64);
        buffer.clear();
        // One sample on channel 1 in an otherwise silent block; clipLevel must then be exactly 1
        // or exactly 0.
        buffer.setSample (1, 10, c.sample);
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);

        EXPECT_EQ (processor.clipLevel.load(), c.clips ? 1.0f : 0.0f) << c.sample;
    }
}

TEST (BlockProcessing, SoloNormalisesByFiveWhateverThePopulation)
{
    // Person 0 soloed among forty sounds exactly as person 0 alone: both normalise by 5.
    auto runWith = [] (int population, bool soloOn)
    {
        TollyvandrelAudioProcessor processor;
        setParameter (processor, "parAllpassSpread", 0.0f);
        setParameter (processor, "parReverbWet", 0.0f);
        // Population and selected person are normalised over 60: 40 gives about 0.6667, person 0
        // gives 0.
        setParameter (processor, "parPopulation", (float) population / 60.0f);
        setParameter (processor, "parPersonSelected", 0.0f);
        setParameter (processor, "parSolo", soloOn ? 1.0f : 0.0f);
        // The same seed in each run gives the same phases, so the runs differ only in population
        // and solo.
        std::srand (21);
        processor.prepareToPlay (48000.0, 512);

        auto signal = makeNoise (2, 4800, 12);
        processInBlocks (processor, signal, 512);
        return signal;
    };

    const auto soloed = runWith (40, true);
    EXPECT_GT (soloed.getRMSLevel (0, 0, 4800), 0.0f);
    // Person 0 soloed equals one person unsoloed while two persons differ, so solo divides by the
    // same 5 as a population of one.
    EXPECT_TRUE (sameSamples (soloed, runWith (1, false)));
    EXPECT_FALSE (sameSamples (soloed, runWith (2, false)));
}

TEST (BlockProcessing, SoloOnAPersonBeyondThePopulationSilencesTheVoicesButDryPasses)
{
    TollyvandrelAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    setParameter (processor, "parReverbWet", 0.0f);
    setParameter (processor, "parGlobalDry", 0.5f);
    // Population 3 with person 10 selected: the soloed person is not among those sounding; dry 0.5
    // gives gain 1.
    setParameter (processor, "parPopulation", 3.0f / 60.0f);
    setParameter (processor, "parPersonSelected", 10.0f / 60.0f);
    setParameter (processor, "parSolo", 1.0f);

    auto signal = makeNoise (2, 2048, 13);
    const auto input = signal;
    processInBlocks (processor, signal, 512);

    // Only the bass cut's decaying state could add anything, and it starts at rest.
    EXPECT_TRUE (sameSamples (signal, input));
}

TEST (BlockProcessing, MonoTouchesOnlyChannelZero)
{
    TollyvandrelAudioProcessor processor;
    // The layout is set before prepare so that prepare sees one channel.
    useChannels (processor, 1);
    processor.setCurrentProgram (0);
    processor.prepareToPlay (48000.0, 512);

    auto signal = makeNoise (1, 4096, 14);
    processInBlocks (processor, signal, 512);
    EXPECT_TRUE (allFinite (signal));
    EXPECT_GT (signal.getRMSLevel (0, 0, 4096), 0.0f);
    // Ring channel 1 and the second splitter's first section stay at zero: nothing ran for a
    // second channel.
    EXPECT_EQ (processor.rings.ringI (1, 100), 0.0f);
    EXPECT_EQ (processor.splitters[1].sections[0].y1, 0.0f);
}

TEST (BlockProcessing, LongerBlocksThanPreparedGrowBothInputCopies)
{
    TollyvandrelAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    // Preparing for 512-sample blocks reserves 2,048; a 5,000-sample block grows the copies to
    // exactly 5,000, and a later 100-sample block does not shrink them.
    EXPECT_EQ (processor.inputCopyCapacity, 2048);

    auto signal = makeNoise (2, 5000, 15);
    processInBlocks (processor, signal, 5000);
    EXPECT_EQ (processor.inputCopyCapacity, 5000);
    EXPECT_TRUE (allFinite (signal));

    auto shorter = makeNoise (2, 100, 16);
    processInBlocks (processor, shorter, 100);
    EXPECT_EQ (processor.inputCopyCapacity, 5000);
}

TEST (BlockProcessing, PopulationZeroKeepsTheGainOfOnePerson)
{
    TollyvandrelAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    setParameter (processor, "parGlobalDry", 0.0f);
    auto signal = makeNoise (2, 4800, 17);
    processInBlocks (processor, signal, 512);

    // Population 0 after a run at the default population; the output must stay below 4, eight
    // times the 0.5 noise level.
    setParameter (processor, "parPopulation", 0.0f);
    auto after = makeNoise (2, 48000, 18);
    processInBlocks (processor, after, 512);

    // Only the tails of the bass cut and the reverb remain; they must not be amplified.
    EXPECT_TRUE (allFinite (after));
    EXPECT_LT (after.getMagnitude (0, after.getNumSamples()), 4.0f);
}

TEST (BlockProcessing, RatesAndBlockSizesStayFinite)
{
    for (const double rate : { 8000.0, 22050.0, 44100.0, 96000.0, 192000.0, 384000.0 })
    {
        SCOPED_TRACE (rate);
        TollyvandrelAudioProcessor processor;
        processor.setCurrentProgram (3);
        processor.prepareToPlay (rate, 512);
        setParameter (processor, "parAllpassSpread", 1.0f);
        setParameter (processor, "parReverbSize", 1.0f);
        setParameter (processor, "parReverbWet", 1.0f);

        // Size 0 takes the empty-buffer path, since processInBlocks would never advance with a
        // step of 0; the others run over two blocks of noise.
        for (const int blockSize : { 0, 1, 7, 512, 8192 })
        {
            // Seeds differ per size (blockSize + 1) and the level is 1.0, twice the default.
            auto signal = makeNoise (2, juce::jmax (blockSize, 1) * 2, blockSize + 1, 1.0f);
            if (blockSize == 0)
            {
                juce::AudioBuffer<float> empty (2, 0);
                juce::MidiBuffer midi;
                processor.processBlock (empty, midi);
                continue;
            }
            processInBlocks (processor, signal, blockSize);
            ASSERT_TRUE (allFinite (signal)) << blockSize;
        }
    }
}

TEST (BlockProcessing, EveryResetEmptiesTheReverb)
{
    // Empty means every delay-line sample and every filter state is zero.
    auto reverbIsEmpty = [] (const TollyvandrelAudioProcessor& processor)
    {
        for (const auto& channel : processor.reverb->lines)
            for (const auto& line : channel)
                for (const float sample : line.buffer)
                    if (sample != 0.0f)
                        return false;

        for (const auto& state : processor.reverb->filterStates)
            if (state.highCutState != 0.0f || state.lowCutState != 0.0f)
                return false;

        return true;
    };

    TollyvandrelAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    setParameter (processor, "parReverbWet", 1.0f);
    setParameter (processor, "parReverbSize", 1.0f);

    auto fillTheReverb = [&]
    {
        auto sound = makeNoise (2, 9600, 31);
        processInBlocks (processor, sound, 512);
        ASSERT_FALSE (reverbIsEmpty (processor));
    };

    // A program change, even to the current program, asks the audio thread to empty the reverb before
    // the next block uses it.
    fillTheReverb();
    processor.setCurrentProgram (processor.getCurrentProgram());
    EXPECT_FALSE (reverbIsEmpty (processor));
    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    // Even a block of zero samples carries out the pending emptying.
    processor.processBlock (empty, midi);
    EXPECT_TRUE (reverbIsEmpty (processor));

    fillTheReverb();
    // prepareToPlay empties the reverb directly, without waiting for a block.
    processor.prepareToPlay (48000.0, 512);
    EXPECT_TRUE (reverbIsEmpty (processor));

    // The end of the fade-out resets the engine; the reverb then stands still while faded out.
    fillTheReverb();
    setParameter (processor, "parActive", 0.0f);
    // 14,400 samples exceed the 12,000-sample fade, so the fade-out completes within this run.
    auto fading = makeNoise (2, 14400, 32);
    processInBlocks (processor, fading, 512);
    EXPECT_EQ (processor.activeFade, 0.0f);
    EXPECT_TRUE (reverbIsEmpty (processor));
}

TEST (BlockProcessing, ABufferWithoutChannelsStillAdvancesTheEngine)
{
    TollyvandrelAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> noChannels (0, 300);
    juce::MidiBuffer midi;
    // No channels but 300 samples: the ring position moves by 300, and with nothing to measure the
    // clip level stays 0.
    processor.processBlock (noChannels, midi);

    EXPECT_EQ (processor.ringWriteIndex, 300);
    EXPECT_EQ (processor.clipLevel.load(), 0.0f);
}
