#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The marker of one person on the person display, drawn with the figures its panel owns.
class Zombie : public juce::Component, public juce::Timer
{
public:
    // figures points at the panel's figure storage, which outlives the marker and never moves.
    explicit Zombie (juce::Drawable** figures);
    ~Zombie() override;

    void timerCallback() override;

    juce::Drawable** images;
    int frame = 0;
    int frameTable[32] = { 1, 1, 2, 2, 3, 3, 2, 2, 1, 1, 2, 3, 2, 1, 2, 3,
                           3, 2, 2, 3, 3, 3, 2, 1, 1, 1, 2, 2, 3, 3, 2, 1 };
    bool selected = false;
    float opacity = 1.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Zombie)
};
