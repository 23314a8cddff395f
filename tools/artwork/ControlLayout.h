/*
 * Lists each editor control with a kind, its rectangle in the design space and, for image buttons,
 * the keys of its normal and down images. controls() builds the table once and returns a shared
 * reference, and control() looks an entry up by name. The artwork code walks the table in order.
 * That order is therefore also the order in which the preview paints controls over one another,
 * and the order in which knobs receive their sample values.
 */
#pragma once

#include "editor/EditorLayout.h"

#include <juce_graphics/juce_graphics.h>

// Where the editor puts its controls, in the 1024 x 712 design space of the background. The artwork paints
// knob bodies, wells and captions around these rectangles, and the preview places the button images on them.
namespace artwork
{
    // Chooses how the preview draws an entry. The two button kinds differ only in placement:
    // stretched fills the rectangle exactly, while proportional keeps the image's aspect ratio and
    // centres it.
    enum class ControlKind
    {
        knob,
        imageButtonStretched,
        imageButtonProportional,
        label,
        comboBox,
        panel
    };

    // The design size: the background's pixels.
    constexpr int designWidth = 1024;
    // The preview scales by width / designWidth and takes designHeight times that as its height,
    // so an output 512 wide is 356 high.
    constexpr int designHeight = 712;

    struct ControlBounds
    {
        // Key for control(). The first entry with a matching name wins, so a later duplicate could
        // never be found.
        const char* name;
        ControlKind kind;
        // Taken from the editor's own layout, so the artwork and the running editor share the same
        // positions.
        EditorLayout::DesignBounds design;
        // Keys into the map of button images. Only the two image-button kinds set them, and they
        // set both; every other kind leaves them null.
        const char* normalImage = nullptr;
        const char* downImage = nullptr;

        // Converts the design rectangle field by field, without any scaling.
        juce::Rectangle<float> bounds() const { return { design.x, design.y, design.width, design.height }; }
        juce::Point<float> centre() const { return bounds().getCentre(); }
    };

    // Function-local static, built on the first call and shared afterwards. The language
    // guarantees it is initialised once, even if the first calls are concurrent.
    inline const std::vector<ControlBounds>& controls()
    {
        using K = ControlKind;
        static const std::vector<ControlBounds> table {
            { "populationLabel", K::label, EditorLayout::populationLabel },
            { "personSelectedLabel", K::label, EditorLayout::personSelectedLabel },
            { "programNameLabel", K::label, EditorLayout::programNameLabel },
            { "wetSlider", K::knob, EditorLayout::wetSlider },
            { "drySlider", K::knob, EditorLayout::drySlider },
            { "randLowerSlider", K::knob, EditorLayout::randLowerSlider },
            { "randUpperSlider", K::knob, EditorLayout::randUpperSlider },
            { "spreadSlider", K::knob, EditorLayout::spreadSlider },
            { "pitchAllSlider", K::knob, EditorLayout::pitchAllSlider },
            { "reverbWetSlider", K::knob, EditorLayout::reverbWetSlider },
            { "reverbSizeSlider", K::knob, EditorLayout::reverbSizeSlider },
            { "reverbLowCutSlider", K::knob, EditorLayout::reverbLowCutSlider },
            { "reverbHighCutSlider", K::knob, EditorLayout::reverbHighCutSlider },
            { "soloButton", K::imageButtonStretched, EditorLayout::soloButton, "solo", "soloOn" },
            { "activeButton", K::imageButtonStretched, EditorLayout::activeButton, "pill", "pillOn" },
            { "bassCutButton", K::imageButtonStretched, EditorLayout::bassCutButton, "pill", "pillOn" },
            { "clipLed", K::imageButtonStretched, EditorLayout::clipLed, "ledOff", "ledOn" },
            { "randomiseButton", K::imageButtonStretched, EditorLayout::randomiseButton, "randomise",
              "randomisePressed" },
            { "programButton", K::imageButtonStretched, EditorLayout::programButton, "preset", "presetPressed" },
            { "randomiseScopeButton", K::imageButtonProportional, EditorLayout::randomiseScopeButton, "individual",
              "everybody" },
            { "nextPersonButton", K::imageButtonProportional, EditorLayout::nextPersonButton, "upArrow",
              "upArrowPressed" },
            { "previousPersonButton", K::imageButtonProportional, EditorLayout::previousPersonButton, "downArrow",
              "downArrowPressed" },
            { "addPersonButton", K::imageButtonProportional, EditorLayout::addPersonButton, "upArrow",
              "upArrowPressed" },
            { "removePersonButton", K::imageButtonProportional, EditorLayout::removePersonButton, "downArrow",
              "downArrowPressed" },
            { "previousProgramButton", K::imageButtonProportional, EditorLayout::previousProgramButton, "leftArrow",
              "leftArrowPressed" },
            { "nextProgramButton", K::imageButtonProportional, EditorLayout::nextProgramButton, "rightArrow",
              "rightArrowPressed" },
            { "axisBox", K::comboBox, EditorLayout::axisBox },
            { "randomiseParameterBox", K::comboBox, EditorLayout::randomiseParameterBox },
            { "panel", K::panel, EditorLayout::panel },
            { "personShift", K::knob, EditorLayout::personKnobs[0] },
            { "personShiftModGain", K::knob, EditorLayout::personKnobs[1] },
            { "personShiftModSpeed", K::knob, EditorLayout::personKnobs[2] },
            { "personDelay", K::knob, EditorLayout::personKnobs[3] },
            { "personDelayModGain", K::knob, EditorLayout::personKnobs[4] },
            { "personDelayModSpeed", K::knob, EditorLayout::personKnobs[5] },
            { "personPan", K::knob, EditorLayout::personKnobs[6] },
            { "personGain", K::knob, EditorLayout::personKnobs[7] },
        };
        return table;
    }

    // Linear search that compares string values, so a name built at run time matches too. An
    // unknown name trips the debug assertion and otherwise yields the first entry,
    // populationLabel.
    inline const ControlBounds& control (juce::StringRef name)
    {
        for (auto& c : controls())
            if (juce::String (c.name) == name)
                return c;
        jassertfalse;
        return controls().front();
    }
} // namespace artwork
