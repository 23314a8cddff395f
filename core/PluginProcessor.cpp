/*
 * Builds the processor by creating parameters from ParameterTable, globals first and then persons,
 * so host indices follow the table. The constructor then guards every parameter against non-finite
 * values. It registers the processor as listener and pushes each default into the engine through
 * parameterChanged, resets the fade, and has every parameter announce its value. Finally it
 * applies program 0 of the embedded preset bank when one loads. The destructor stops the timer and
 * unregisters the listener before the members go.
 */
#include "core/PluginProcessor.h"

#include "core/MetaParameter.h"
#include "core/ParameterTable.h"
#include "editor/PluginEditor.h"

namespace
{
    // Version hint given to every parameter ID.
    constexpr int parameterVersionHint = 1;
}

TollyvandrelAudioProcessor::TollyvandrelAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , valueTreeState (*this, nullptr)
{
    reverb = std::make_unique<FdnReverb>();

    // Returns references to the processor's own range members; unit and toggle rows both fall back
    // to the 0-to-1 range.
    auto rangeFor = [this] (ParameterTable::Range range) -> const juce::NormalisableRange<float>&
    {
        switch (range)
        {
        case ParameterTable::Range::population:
            return populationRange;
        case ParameterTable::Range::axis:
            return axisRange;
        case ParameterTable::Range::unit:
        case ParameterTable::Range::toggle:
            break;
        }
        return unitRange;
    };

    using FloatParameter = MetaParameter<juce::AudioParameterFloat>;
    using BoolParameter = MetaParameter<juce::AudioParameterBool>;

    for (const auto& row : ParameterTable::globals)
    {
        const juce::ParameterID id { row.id, parameterVersionHint };

        if (row.range == ParameterTable::Range::toggle)
            valueTreeState.createAndAddParameter (
                std::make_unique<BoolParameter> (id, row.name, row.defaultValue != 0.0f));
        else
            valueTreeState.createAndAddParameter (
                std::make_unique<FloatParameter> (id, row.name, rangeFor (row.range), row.defaultValue));
    }

    for (int person = 0; person < ParameterTable::numPersons; ++person)
        for (int k = 0; k < ParameterTable::parametersPerPerson; ++k)
            valueTreeState.createAndAddParameter (std::make_unique<FloatParameter> (
                juce::ParameterID { ParameterTable::personParameterId (person, k), parameterVersionHint },
                ParameterTable::personParameterName (person, k), unitRange,
                ParameterTable::personRows[(size_t) k].defaultValue));

    // The state tree takes the type stateTag.
    valueTreeState.state = juce::ValueTree (stateTag);

    // Added after the tree's own listeners, which makes them run before those.
    for (auto* parameter : getParameters())
        finiteGuards.push_back (std::make_unique<FiniteParameterGuard> (*parameter));

    // First pass: listen to every parameter and derive the engine from its default directly.
    for (auto* parameter : getParameters())
    {
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
        {
            const auto& id = withId->paramID;
            valueTreeState.addParameterListener (id, this);
            // Converts the stored 0-to-1 value into parameter units, the form parameterChanged
            // expects. Population's default of 1 is stored as 1/60 and comes back as 1.
            const auto value =
                valueTreeState.getParameterRange (id).convertFrom0to1 (valueTreeState.getParameter (id)->getValue());
            parameterChanged (id, value);
        }
    }

    // Set after the first pass, whose parActive call of parameterChanged asks for a fade step, so
    // that the plug-in starts fully on with no step pending.
    ensureInputCopyCapacity (minimumInputCopyCapacity);
    activeFade = 1.0f;
    activeFadeStep = 0.0f;
    pendingActiveFadeStep.store (noPendingStep);

    // Second pass: every parameter announces its value, which the tree forwards once more.
    for (auto* parameter : getParameters())
        if (dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter) != nullptr)
            parameter->sendValueChangedMessageToListeners (parameter->getValue());

    // If the bank does not load or has no program 0, the defaults above stand.
    presetBank = PresetBank::loadEmbedded();
    currentProgram = 0;

    if (presetBank != nullptr)
        if (auto program = presetBank->copyProgram (0))
            loadStateFromXml (program.get());
}

TollyvandrelAudioProcessor::~TollyvandrelAudioProcessor()
{
    // Nothing may call back into a half-destroyed processor.
    stopTimer();

    // Unregistered so that later parameter changes no longer reach parameterChanged.
    for (auto* parameter : getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            valueTreeState.removeParameterListener (withId->paramID, this);

    inputCopies[0].reset();
    inputCopies[1].reset();
}

const juce::String TollyvandrelAudioProcessor::getName() const { return "Tollyvandrel"; }

void TollyvandrelAudioProcessor::releaseResources() {}

void TollyvandrelAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // The buffer arrives holding the input and, with equal channel counts, leaves unchanged; an output
    // channel without an input channel is silent.
    for (int channel = getTotalNumInputChannels(); channel < buffer.getNumChannels(); ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());
}

double TollyvandrelAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool TollyvandrelAudioProcessor::acceptsMidi() const { return true; }
bool TollyvandrelAudioProcessor::producesMidi() const { return false; }
bool TollyvandrelAudioProcessor::isMidiEffect() const { return false; }
bool TollyvandrelAudioProcessor::hasEditor() const { return true; }

juce::AudioProcessorEditor* TollyvandrelAudioProcessor::createEditor()
{
    return new TollyvandrelAudioProcessorEditor (*this);
}

bool TollyvandrelAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // Only mono or stereo output is allowed, with the same set on the input, so a stereo input
    // with a mono output is rejected.
    const auto output = layouts.getMainOutputChannelSet();

    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == output;
}

juce::String TollyvandrelAudioProcessor::getCurrentName() const
{
    // The name is copied out under the lock so that another thread's setCurrentName cannot race
    // the read.
    const juce::ScopedLock lock (currentNameLock);
    return currentName;
}

void TollyvandrelAudioProcessor::setCurrentName (const juce::String& name)
{
    const juce::ScopedLock lock (currentNameLock);
    currentName = name;
}

// Entry point the framework calls to create each plugin instance.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new TollyvandrelAudioProcessor(); }
