#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The eight knobs of one person, in the order of the per-person parameters; each is a direct child of the
// editor, which shows only the selected person's group.
struct PersonKnobGroup
{
    static constexpr int numKnobs = 8;

    juce::Slider knobs[numKnobs];
};
