#pragma once

#include <juce_graphics/juce_graphics.h>

// Where the editor puts its controls, in the 1024 x 712 design space of the background. The artwork paints
// knob bodies, wells and captions around these rectangles, and the preview places the button images on them.
namespace artwork
{
    enum class ControlKind
    {
        knob,
        imageButtonStretched,
        imageButtonProportional,
        label,
        comboBox,
        panel
    };

    struct ControlBounds
    {
        const char* name;
        ControlKind kind;
        float x, y, width, height;
        const char* normalImage = nullptr;
        const char* downImage = nullptr;

        juce::Rectangle<float> bounds() const { return { x, y, width, height }; }
        juce::Point<float> centre() const { return bounds().getCentre(); }
    };

    inline const std::vector<ControlBounds>& controls()
    {
        using K = ControlKind;
        static const std::vector<ControlBounds> table {
            { "populationLabel", K::label, 17, 488, 48, 28 },
            { "personSelectedLabel", K::label, 706, 66, 48, 28 },
            { "programNameLabel", K::label, 160, 666, 300, 28 },
            { "wetSlider", K::knob, 942.5f, 526.5f, 53, 53 },
            { "drySlider", K::knob, 839.5f, 526.5f, 53, 53 },
            { "randLowerSlider", K::knob, 322.5f, 565.5f, 43, 43 },
            { "randUpperSlider", K::knob, 394.5f, 565.5f, 43, 43 },
            { "spreadSlider", K::knob, 512.5f, 526.5f, 53, 53 },
            { "pitchAllSlider", K::knob, 621.5f, 526.5f, 53, 53 },
            { "reverbWetSlider", K::knob, 871.5f, 80.5f, 53, 53 },
            { "reverbSizeSlider", K::knob, 942.5f, 80.5f, 53, 53 },
            { "reverbLowCutSlider", K::knob, 871.5f, 224.5f, 53, 53 },
            { "reverbHighCutSlider", K::knob, 942.5f, 224.5f, 53, 53 },
            { "soloButton", K::imageButtonStretched, 649, 66, 48, 28, "solo", "soloOn" },
            { "activeButton", K::imageButtonStretched, 738, 545, 32, 16, "pill", "pillOn" },
            { "bassCutButton", K::imageButtonStretched, 786, 545, 32, 16, "pill", "pillOn" },
            { "clipLed", K::imageButtonStretched, 909, 543, 20, 20, "ledOff", "ledOn" },
            { "randomiseButton", K::imageButtonStretched, 161, 560, 104, 28, "randomise", "randomisePressed" },
            { "programButton", K::imageButtonStretched, 13, 666, 70, 28, "preset", "presetPressed" },
            { "randomiseScopeButton", K::imageButtonProportional, 25, 560, 120, 28, "individual", "everybody" },
            { "nextPersonButton", K::imageButtonProportional, 793, 66, 28, 28, "upArrow", "upArrowPressed" },
            { "previousPersonButton", K::imageButtonProportional, 761, 66, 28, 28, "downArrow", "downArrowPressed" },
            { "addPersonButton", K::imageButtonProportional, 104, 488, 28, 28, "upArrow", "upArrowPressed" },
            { "removePersonButton", K::imageButtonProportional, 73, 488, 28, 28, "downArrow", "downArrowPressed" },
            { "previousProgramButton", K::imageButtonProportional, 90, 666, 28, 28, "leftArrow", "leftArrowPressed" },
            { "nextProgramButton", K::imageButtonProportional, 122, 666, 28, 28, "rightArrow", "rightArrowPressed" },
            { "axisBox", K::comboBox, 156, 487, 298, 28 },
            { "randomiseParameterBox", K::comboBox, 25, 592, 240, 28 },
            { "panel", K::panel, 6, 6, 556, 439 },
            { "personShift", K::knob, 604.5f, 139.5f, 53, 53 },
            { "personShiftModGain", K::knob, 692.5f, 139.5f, 53, 53 },
            { "personShiftModSpeed", K::knob, 764.5f, 139.5f, 53, 53 },
            { "personDelay", K::knob, 604.5f, 251.5f, 53, 53 },
            { "personDelayModGain", K::knob, 692.5f, 251.5f, 53, 53 },
            { "personDelayModSpeed", K::knob, 764.5f, 251.5f, 53, 53 },
            { "personPan", K::knob, 604.5f, 361.5f, 53, 53 },
            { "personGain", K::knob, 708.5f, 361.5f, 53, 53 },
        };
        return table;
    }

    inline const ControlBounds& control (juce::StringRef name)
    {
        for (auto& c : controls())
            if (juce::String (c.name) == name)
                return c;
        jassertfalse;
        return controls().front();
    }
} // namespace artwork
