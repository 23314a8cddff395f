#include "editor/RotaryTick.h"

#include <algorithm>
#include <cmath>

RotaryTick::~RotaryTick() = default;

void RotaryTick::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                                   float rotaryStartAngle, float rotaryEndAngle, juce::Slider&)
{
    const auto size = (float) std::min (width, height);
    const auto centreX = (float) (x + width) * 0.5f;
    const auto centreY = (float) (y + height) * 0.5f;
    const auto angle = (rotaryEndAngle - rotaryStartAngle) * sliderPosProportional + rotaryStartAngle;

    // One sine and cosine for the bar and both shadows: rotation about the origin, then translation.
    const auto cosine = std::cos (angle);
    const auto sine = std::sin (angle);
    const auto pointerFrame = [&] (float offset)
    { return juce::AffineTransform (cosine, -sine, centreX + offset, sine, cosine, centreY + offset); };

    // In the pointer frame negative y runs from the centre towards the angle.
    const auto bar =
        juce::Rectangle<float>::leftTopRightBottom (-0.0625f * size, -0.5f * size, 0.0625f * size, -0.15f * size);
    const auto tip =
        juce::Rectangle<float>::leftTopRightBottom (-0.0375f * size, -0.475f * size, 0.0375f * size, -0.375f * size);

    g.setColour (juce::Colours::black);

    // The shadows fall down and to the right whatever the angle; the nearer, darker one goes first, and the
    // bar covers both where they overlap it.
    g.saveState();
    g.addTransform (pointerFrame (0.025f * size));
    g.setOpacity (0.2f);
    g.fillRect (bar);
    g.restoreState();

    g.saveState();
    g.addTransform (pointerFrame (0.05f * size));
    g.setOpacity (0.15f);
    g.fillRect (bar);
    g.restoreState();

    // The slider's paint restores the context afterwards, so the frame may stay in force for the tip.
    g.setColour (juce::Colours::black);
    g.setOpacity (1.0f);
    g.addTransform (pointerFrame (0.0f));
    g.fillRect (bar);

    g.setOpacity (1.0f);
    g.setColour (findColour (juce::Slider::thumbColourId));
    g.fillRoundedRectangle (tip, 1.0f);
}
