#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Look of every rotary knob. The knob bodies and scales are part of the background image, so this draws
// only the moving pointer: a black bar with a two-step shadow and a tip in the look's thumb colour.
class RotaryTick : public juce::LookAndFeel_V4
{
public:
    RotaryTick() = default;
    ~RotaryTick() override;

    // The slider is not consulted: the tip colour comes from this look, so one colour set here restyles
    // every knob whatever colours the knobs carry themselves.
    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RotaryTick)
};
