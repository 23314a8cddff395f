#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cmath>

// Keeps a parameter at its last finite value when it is handed NaN or infinity (a host may send either
// through the VST3 interface). The framework stores NaN as it comes and clamps infinity to an end of the
// range before the parameter tree sees the value, so only the raw value tells them apart. A parameter calls
// its listeners last-added first: added after the parameter tree's own listener, this one runs before it and
// puts the previous value back, and the tree then finds nothing changed.
class FiniteParameterGuard final : private juce::AudioProcessorParameter::Listener
{
public:
    explicit FiniteParameterGuard (juce::AudioProcessorParameter& guarded)
        : parameter (guarded)
        , lastFiniteValue (guarded.getValue())
    {
        parameter.addListener (this);
    }

    ~FiniteParameterGuard() override { parameter.removeListener (this); }

private:
    void parameterValueChanged (int, float newValue) override
    {
        if (std::isfinite (newValue))
            lastFiniteValue.store (parameter.getValue(), std::memory_order_relaxed);
        else
            parameter.setValue (lastFiniteValue.load (std::memory_order_relaxed));
    }

    void parameterGestureChanged (int, bool) override {}

    juce::AudioProcessorParameter& parameter;
    std::atomic<float> lastFiniteValue;

    JUCE_DECLARE_NON_COPYABLE (FiniteParameterGuard)
};
