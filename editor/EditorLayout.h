#pragma once

#include <juce_graphics/juce_graphics.h>

// Where every control sits in the 1024 x 712 design space of the background image. The editor scales these
// with its width; knob bounds sit exactly over the knob bodies drawn into the background.
namespace EditorLayout
{
    struct DesignBounds
    {
        float x, y, width, height;

        // Rounded to nearest, halves to even, as the background's artwork assumes.
        juce::Rectangle<int> scaled (float scale) const
        {
            return { juce::roundToInt (x * scale), juce::roundToInt (y * scale), juce::roundToInt (width * scale),
                     juce::roundToInt (height * scale) };
        }
    };

    inline constexpr DesignBounds populationLabel { 17, 488, 48, 28 };
    inline constexpr DesignBounds personSelectedLabel { 706, 66, 48, 28 };
    inline constexpr DesignBounds programNameLabel { 160, 666, 300, 28 };

    inline constexpr DesignBounds wetSlider { 942.5f, 526.5f, 53, 53 };
    inline constexpr DesignBounds drySlider { 839.5f, 526.5f, 53, 53 };
    inline constexpr DesignBounds randLowerSlider { 322.5f, 565.5f, 43, 43 };
    inline constexpr DesignBounds randUpperSlider { 394.5f, 565.5f, 43, 43 };
    inline constexpr DesignBounds spreadSlider { 512.5f, 526.5f, 53, 53 };
    inline constexpr DesignBounds pitchAllSlider { 621.5f, 526.5f, 53, 53 };
    inline constexpr DesignBounds reverbWetSlider { 871.5f, 80.5f, 53, 53 };
    inline constexpr DesignBounds reverbSizeSlider { 942.5f, 80.5f, 53, 53 };
    inline constexpr DesignBounds reverbLowCutSlider { 871.5f, 224.5f, 53, 53 };
    inline constexpr DesignBounds reverbHighCutSlider { 942.5f, 224.5f, 53, 53 };

    inline constexpr DesignBounds soloButton { 649, 66, 48, 28 };
    inline constexpr DesignBounds activeButton { 738, 545, 32, 16 };
    inline constexpr DesignBounds bassCutButton { 786, 545, 32, 16 };
    inline constexpr DesignBounds clipLed { 909, 543, 20, 20 };
    inline constexpr DesignBounds randomiseButton { 161, 560, 104, 28 };
    inline constexpr DesignBounds programButton { 13, 666, 70, 28 };
    inline constexpr DesignBounds randomiseScopeButton { 25, 560, 120, 28 };
    inline constexpr DesignBounds nextPersonButton { 793, 66, 28, 28 };
    inline constexpr DesignBounds previousPersonButton { 761, 66, 28, 28 };
    inline constexpr DesignBounds addPersonButton { 104, 488, 28, 28 };
    inline constexpr DesignBounds removePersonButton { 73, 488, 28, 28 };
    inline constexpr DesignBounds previousProgramButton { 90, 666, 28, 28 };
    inline constexpr DesignBounds nextProgramButton { 122, 666, 28, 28 };

    inline constexpr DesignBounds axisBox { 156, 487, 298, 28 };
    inline constexpr DesignBounds randomiseParameterBox { 25, 592, 240, 28 };

    inline constexpr DesignBounds panel { 6, 6, 556, 439 };

    // The selected person's knobs, in the order of the per-person parameters; every group shares them.
    inline constexpr DesignBounds personKnobs[] = {
        { 604.5f, 139.5f, 53, 53 }, { 692.5f, 139.5f, 53, 53 }, { 764.5f, 139.5f, 53, 53 }, { 604.5f, 251.5f, 53, 53 },
        { 692.5f, 251.5f, 53, 53 }, { 764.5f, 251.5f, 53, 53 }, { 604.5f, 361.5f, 53, 53 }, { 708.5f, 361.5f, 53, 53 },
    };
} // namespace EditorLayout
