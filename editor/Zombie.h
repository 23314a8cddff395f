#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

// One person's figure on the display. Unselected, it shows the idle figure at the opacity the display gives
// it; selected, it steps through the poses every 100 ms at full opacity. It never takes mouse input: every
// click and drag belongs to the display.
class Zombie : public juce::Component, public juce::Timer
{
public:
    static constexpr int numFigures = 4; // the idle figure, then three poses
    static constexpr int numFrames = 32;
    static constexpr int framePeriodMs = 100;

    // `figures` is the display's figure array, which must hold numFigures entries and outlive the marker.
    explicit Zombie (juce::Drawable* const* figures);
    ~Zombie() override;

    void paint (juce::Graphics& g) override;
    void timerCallback() override;

    juce::Drawable* const* images;
    int frame = 0;
    std::array<int, numFrames> frameTable;
    bool selected = false;
    float opacity = 1.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Zombie)
};
