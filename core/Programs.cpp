#include "core/PluginProcessor.h"

#include "TollyvandrelResources.h"

namespace
{
    constexpr int programChangeSettleMs = 250;
}

std::unique_ptr<PresetBank> PresetBank::loadEmbedded()
{
    return std::make_unique<PresetBank> (juce::parseXML (juce::String::fromUTF8 (
        TollyvandrelResources::FactoryPrograms_xml, TollyvandrelResources::FactoryPrograms_xmlSize)));
}

std::unique_ptr<juce::XmlElement> PresetBank::copyProgram (int index) const
{
    const juce::ScopedLock scopedLock (lock);

    if (auto* program = element (index))
        return std::make_unique<juce::XmlElement> (*program);

    return {};
}

juce::String PresetBank::programName (int index) const
{
    const juce::ScopedLock scopedLock (lock);

    if (auto* program = element (index))
        return program->getStringAttribute ("currentName");

    return {};
}

void PresetBank::renameProgram (int index, const juce::String& newName)
{
    const juce::ScopedLock scopedLock (lock);

    if (auto* program = element (index))
        program->setAttribute ("currentName", newName);
}

int TollyvandrelAudioProcessor::getNumPrograms() { return PresetBank::programCount; }

int TollyvandrelAudioProcessor::getCurrentProgram()
{
    // A restored state may carry any index (or -1 after a declined menu pick). Reporting such an index would
    // make the VST3 wrapper clamp it onto its program parameter and switch to the last program, overwriting
    // the parameters that state just restored.
    const int index = currentProgram.load();
    return juce::isPositiveAndBelow (index, PresetBank::programCount) ? index : -1;
}

void TollyvandrelAudioProcessor::setCurrentProgram (int index)
{
    // The audio thread empties the reverb at the head of its next block: preparing it here would race the
    // block that reads it.
    requestReverbClear();

    if (index != currentProgram.load())
    {
        currentProgram = index;

        if (presetBank != nullptr)
            if (auto program = presetBank->copyProgram (index))
                loadStateFromXml (program.get());
    }

    edited = false;
    startTimer (programChangeSettleMs);
}

const juce::String TollyvandrelAudioProcessor::getProgramName (int index)
{
    if (presetBank == nullptr || index >= PresetBank::programCount)
        return {};

    return presetBank->programName (index);
}

void TollyvandrelAudioProcessor::changeProgramName (int, const juce::String& newName)
{
    // The host's index is ignored: a rename always applies to the program in use.
    setCurrentName (newName);

    if (presetBank != nullptr)
        presetBank->renameProgram (currentProgram.load(), newName);
}

void TollyvandrelAudioProcessor::timerCallback()
{
    // Parameter notifications of a program change may still be arriving; they must not mark it as edited.
    edited = false;
    stopTimer();
}
