#pragma once

#include <juce_graphics/juce_graphics.h>

// Colours the editor's code fixes and the artwork must agree with.
namespace EditorColours
{
    // Combo boxes and their popup menus.
    inline const juce::Colour comboBackground { 0xff001b36 };

    // The person display's field and its grid lines, even and odd.
    inline const juce::Colour displayField { 0xff101b29 };
    inline const juce::Colour gridLines[] { juce::Colour (0xff152042), juce::Colour (0xff243442) };

    // The tip of every knob pointer.
    inline const juce::Colour pointerTip { 0xffdaa520 };
} // namespace EditorColours
