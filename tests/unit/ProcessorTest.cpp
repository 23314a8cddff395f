/*
 * Checks a TollyvandrelAudioProcessor from the outside: which bus layouts it accepts, the fixed
 * answers it gives a host, that a bypassed block passes the audio through unchanged, and that its
 * parameters match the table in order, id, name, range and default. Each test builds its own
 * processor, so no state carries from one test to the next. Parameters are changed through the
 * value tree state's normalised setter and read back from the processor's atomics or raw values.
 * That checks the conversion from 0..1 into each parameter's own range.
 */
#include "core/ParameterTable.h"
#include "core/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
    using Set = juce::AudioChannelSet;

    // Builds a layout with exactly one input bus and one output bus, the shape
    // isBusesLayoutSupported is asked about below; a disabled set stands for a bus with no
    // channels.
    juce::AudioProcessor::BusesLayout layoutOf (const Set& input, const Set& output)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (input);
        layout.outputBuses.add (output);
        return layout;
    }
} // namespace

TEST (Processor, AcceptsMonoOrStereoWithInputEqualToOutput)
{
    TollyvandrelAudioProcessor processor;

    struct Case
    {
        Set input, output;
        bool accepted;
    };

    // Only matching mono or stereo pairs are expected to pass; mismatched widths, a disabled input
    // and wider matched sets such as quadraphonic and 5.1 are all expected to be refused.
    const Case cases[] = {
        { Set::mono(), Set::mono(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), false },
        { Set::stereo(), Set::mono(), false },
        { Set::disabled(), Set::stereo(), false },
        { Set::disabled(), Set::mono(), false },
        { Set::quadraphonic(), Set::quadraphonic(), false },
        { Set::create5point1(), Set::create5point1(), false },
    };

    // The streamed descriptions name the layout pair in any failure message, since the loop itself
    // gives no case index.
    for (const auto& c : cases)
        EXPECT_EQ (processor.isBusesLayoutSupported (layoutOf (c.input, c.output)), c.accepted)
            << c.input.getDescription() << " -> " << c.output.getDescription();
}

TEST (Processor, DeclaresItsBusesAndSmallAnswers)
{
    TollyvandrelAudioProcessor processor;

    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    // A freshly built processor is expected to start in stereo on both main buses.
    EXPECT_EQ (processor.getMainBusNumInputChannels(), 2);
    EXPECT_EQ (processor.getMainBusNumOutputChannels(), 2);
    EXPECT_EQ (processor.getName(), "Tollyvandrel");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getLatencySamples(), 0);
}

TEST (Processor, BypassedBlockLeavesTheInputUnchanged)
{
    TollyvandrelAudioProcessor processor;
    // The processor is prepared at the same block size the buffer uses, 256 samples, before the
    // bypass path runs.
    processor.prepareToPlay (48000.0, 256);

    juce::AudioBuffer<float> buffer (2, 256);
    // A fixed seed gives the same noise on every run; nextFloat() * 2 - 1 spreads the samples over
    // -1..1.
    juce::Random random (5);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 256; ++i)
            buffer.setSample (channel, i, random.nextFloat() * 2.0f - 1.0f);

    // The copy taken before processing is the reference; ASSERT_EQ on floats demands bit-for-bit
    // equality, not closeness.
    const juce::AudioBuffer<float> input (buffer);
    juce::MidiBuffer midi;
    processor.processBlockBypassed (buffer, midi);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (buffer.getSample (channel, i), input.getSample (channel, i));
}

TEST (Parameters, ValuesArriveInTheParametersOwnUnits)
{
    TollyvandrelAudioProcessor processor;

    // Normalised 0.5 on the 0..60 range is 30, which arrives in the population atomic as a whole
    // number.
    processor.valueTreeState.getParameter ("parPopulation")->setValueNotifyingHost (0.5f);
    EXPECT_EQ (processor.population.load(), 30);

    // Normalised 1.0 maps to the top of the 0..60 range, 60.
    processor.valueTreeState.getParameter ("parPersonSelected")->setValueNotifyingHost (1.0f);
    EXPECT_EQ (processor.personSelected.load(), 60);

    // edited is cleared by hand so that only the next change can set it.
    processor.edited = false;
    processor.valueTreeState.getParameter ("parAxis")->setValueNotifyingHost (0.5f);
    // Axis spans 0..2, so normalised 0.5 reads back as 1 in the raw value.
    EXPECT_EQ (*processor.valueTreeState.getRawParameterValue ("parAxis"), 1.0f);
    EXPECT_TRUE (processor.edited.load());

    // The tree passes on a change only when the value differs.
    processor.edited = false;
    processor.valueTreeState.getParameter ("parAxis")->setValueNotifyingHost (0.5f);
    EXPECT_FALSE (processor.edited.load());
}

TEST (Parameters, FollowTheTableInCreationOrder)
{
    TollyvandrelAudioProcessor processor;
    const auto& parameters = processor.getParameters();
    // The loops below check indices 0 to 495: the 16 globals first, then 60 people of eight
    // parameters each.
    ASSERT_EQ (parameters.size(), ParameterTable::numParameters);

    // Checks the parameter at one position against its expected id, name, range, default and
    // toggle flag; SCOPED_TRACE tags any failure with the id. Every parameter is also expected to
    // be a meta parameter, automatable, unlabelled and at version hint 1.
    auto expectParameter = [&] (int index, const juce::String& id, const juce::String& name, float start, float end,
                                float defaultValue, bool isToggle)
    {
        SCOPED_TRACE (id.toStdString());
        // The cast is needed because paramID and the range live on RangedAudioParameter; a failed
        // ASSERT returns from the lambda only, so the loop goes on to the next index.
        auto* withId = dynamic_cast<juce::RangedAudioParameter*> (parameters[index]);
        ASSERT_NE (withId, nullptr);
        EXPECT_EQ (withId->paramID, id);
        EXPECT_EQ (withId->getName (256), name);
        EXPECT_EQ (withId->getVersionHint(), 1);
        EXPECT_TRUE (withId->isMetaParameter());
        EXPECT_TRUE (withId->isAutomatable());
        EXPECT_EQ (withId->getLabel(), "");
        EXPECT_EQ (withId->isBoolean(), isToggle);
        EXPECT_EQ (withId->getNormalisableRange().start, start);
        EXPECT_EQ (withId->getNormalisableRange().end, end);
        // Toggles step in whole units (interval 1), while continuous parameters have interval 0,
        // meaning no snapping; skew 1 is a linear mapping.
        EXPECT_EQ (withId->getNormalisableRange().interval, isToggle ? 1.0f : 0.0f);
        EXPECT_EQ (withId->getNormalisableRange().skew, 1.0f);
        // The default is given in the parameter's own units and converted to 0..1 for the
        // comparison. For example, Population's default 1 on 0..60 becomes 1/60.
        EXPECT_EQ (withId->getDefaultValue(), withId->convertTo0to1 (defaultValue));
        // Looking the id up must return the very object found at this index, so id and position
        // agree.
        EXPECT_EQ (processor.valueTreeState.getParameter (id), withId);
    };

    struct Global
    {
        const char* id;
        const char* name;
        float end;
        float defaultValue;
    };

    // Every global starts at 0 and differs only in its end and default; Population and Person
    // Selected run to 60, matching the 60 people below.
    const Global globals[] = {
        { "parPopulation", "Population", 60, 1 },
        { "parPersonSelected", "Person Selected", 60, 1 },
        { "parGlobalWet", "Output Wet", 1, 0.5f },
        { "parGlobalDry", "Output Dry", 1, 0 },
        { "parRandLower", "Rand Lower", 1, 0 },
        { "parRandUpper", "Rand Upper", 1, 1 },
        { "parSolo", "Solo", 1, 0 },
        { "parAxis", "Axis type", 2, 0 },
        { "parAllpassSpread", "Everyone Spread", 1, 0 },
        { "parPitchAll", "Everyone Frequency", 1, 0.5f },
        { "parReverbWet", "Reverb Wet", 1, 0 },
        { "parReverbSize", "Reverb Size", 1, 0 },
        { "parReverbHighCut", "Reverb High Cut", 1, 0 },
        { "parReverbLowCut", "Reverb Low Cut", 1, 0 },
        { "parActive", "Plug-in Active", 1, 1 },
        { "parBassCut", "Bass Cut", 1, 0 },
    };

    // Index 15, Bass Cut, is the only global expected to be a toggle.
    for (int index = 0; index < 16; ++index)
        expectParameter (index, globals[index].id, globals[index].name, 0.0f, globals[index].end,
                         globals[index].defaultValue, index == 15);

    // Person parameters are named "P<n>_" plus one of these suffixes, eight per person, in this
    // order.
    const char* suffixes[] = { "parPitchShift",   "parPitchModGain",  "parPitchModSpeed", "parDelayTime",
                               "parDelayModGain", "parDelayModSpeed", "parPan",           "parGain" };
    const char* names[] = {
        "Pitch Shift", "Pitch Mod Gain", "Pitch Mod Speed", "Delay Time", "Delay Mod Gain", "Delay Mod Speed", "Pan",
        "Gain"
    };
    // Pitch Shift, Pan and Gain default to the middle of 0..1, and the other five to 0.
    const float defaults[] = { 0.5f, 0, 0, 0, 0, 0, 0.5f, 0.5f };

    // Person p's k-th parameter sits at 16 + 8p + k. For example, person 2's Delay Time (k = 3) is
    // at 16 + 16 + 3 = 35 with the id P2_parDelayTime.
    for (int person = 0; person < 60; ++person)
        for (int k = 0; k < 8; ++k)
            expectParameter (16 + 8 * person + k, "P" + juce::String (person) + "_" + suffixes[k],
                             "P" + juce::String (person) + "_" + names[k], 0.0f, 1.0f, defaults[k], false);
}
