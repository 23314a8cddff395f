#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The look of every rotary knob: draws only the pointer over the knob body that the background carries.
class RotaryTick : public juce::LookAndFeel_V4
{
public:
    RotaryTick();
    ~RotaryTick() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RotaryTick)
};
