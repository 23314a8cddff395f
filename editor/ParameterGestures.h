#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

// Brackets the parameter writes of one user action in change gestures, so that a host records the action as
// automation just as it records a knob turned through an attachment. The gestures end, last first, when this
// goes out of scope. IDs without a parameter are skipped.
class ParameterGestures
{
public:
    ParameterGestures (juce::AudioProcessorValueTreeState& tree, const juce::StringArray& ids)
    {
        parameters.reserve ((size_t) ids.size());

        for (const auto& id : ids)
        {
            if (auto* parameter = tree.getParameter (id))
            {
                parameter->beginChangeGesture();
                parameters.push_back (parameter);
            }
        }
    }

    ~ParameterGestures()
    {
        for (auto it = parameters.rbegin(); it != parameters.rend(); ++it)
            (*it)->endChangeGesture();
    }

private:
    std::vector<juce::RangedAudioParameter*> parameters;

    JUCE_DECLARE_NON_COPYABLE (ParameterGestures)
};
