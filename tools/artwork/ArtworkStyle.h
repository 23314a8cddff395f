#pragma once

#include "editor/EditorColours.h"

#include <juce_graphics/juce_graphics.h>

// The palette and the drawing pieces that the background and the button images share, so that a control
// image blends into the face it sits on.
namespace artwork
{
    namespace palette
    {
        // The editor's own colours, and the selection orange of the person figures.
        inline const juce::Colour& comboBackground = EditorColours::comboBackground;
        inline const juce::Colour& displayField = EditorColours::displayField;
        inline const juce::Colour& gridEven = EditorColours::gridLines[0];
        inline const juce::Colour& gridOdd = EditorColours::gridLines[1];
        const juce::Colour orange { 242, 94, 13 };
        inline const juce::Colour& pointerTip = EditorColours::pointerTip;

        const juce::Colour windowTop { 0xff0c1929 };
        const juce::Colour windowBottom { 0xff060d17 };
        const juce::Colour sectionTop { 0xff16304c };
        const juce::Colour sectionBottom { 0xff0f223a };
        const juce::Colour sectionEdge { 0xff2e557f };
        const juce::Colour headerFill { 0xff0b1a2d };
        const juce::Colour title { 0xffe2eefb };
        const juce::Colour caption { 0xffa9c4e2 };
        const juce::Colour captionDim { 0xff6f8fb3 };
        const juce::Colour well { 0xff050d18 };
        // Recess under every RGB button image: the images fill their corners with it.
        const juce::Colour socket { 0xff07111e };
        const juce::Colour wellEdge { 0xff30577f };
        const juce::Colour buttonFace { 0xff1a3553 };
        const juce::Colour buttonFaceDown { 0xff0a1829 };
        const juce::Colour buttonEdge { 0xff3b6894 };
        const juce::Colour lightBlue { 0xff8fd0ff };
        const juce::Colour limeLit { 0xffc6f25a };
    } // namespace palette

    // The display typeface, loaded once from the TrueType file.
    void loadDisplayTypeface (const juce::File& ttf);
    juce::Font displayFont (float height);

    // Text in the display face, horizontally squeezed (never below 80 %) when it would be wider than maxWidth.
    // Returns the bounds of the glyphs drawn.
    juce::Rectangle<float> drawFittedCaption (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                                              float height, juce::Colour colour,
                                              juce::Justification justification = juce::Justification::centred);

    // A raised, rounded face: the body of buttons drawn into their own images.
    void drawButtonFace (juce::Graphics& g, juce::Rectangle<float> area, float corner, bool pressed);

    // A sunken dark frame under labels and combo boxes.
    void drawWell (juce::Graphics& g, juce::Rectangle<float> area, float corner, juce::Colour fill);
} // namespace artwork
