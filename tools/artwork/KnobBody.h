#pragma once

#include <juce_graphics/juce_graphics.h>

namespace artwork
{
    // The body of a rotary knob of the given size (the knob's square side), centred where the editor's
    // rotary look centres its pointer. The pointer runs from 0.15 to 0.5 of the size from the centre and
    // its tip lies between 0.375 and 0.475: the dark skirt under the tip is what makes the tip stand out,
    // the lighter cap under the inner bar what makes the black bar stand out.
    void drawKnobBody (juce::Graphics& g, juce::Point<float> centre, float size);

    // Outer radius of the scale around a knob of that size, for keeping captions clear of it.
    float knobScaleRadius (float size);
} // namespace artwork
