#pragma once

#include <juce_graphics/juce_graphics.h>

#include <map>

namespace artwork
{
    // The editor's face, 1024 x 712, RGB.
    juce::Image paintBackground();

    // The twenty button and lamp images, keyed by file name without extension.
    std::map<juce::String, juce::Image> paintButtonImages();

    // The four person figures as SVG documents, keyed by file name without extension.
    std::map<juce::String, juce::String> drawFigures();

    // The background with every button image, label, combo box, knob pointer and person display drawn on
    // it at the given window width, roughly as the editor shows it; downImages shows the down states.
    juce::Image renderPreview (const juce::Image& background, const std::map<juce::String, juce::Image>& buttons,
                               int width, bool downImages);

    // Button images and crops magnified, and the figures at marker sizes, for judging details.
    juce::Image renderDetailSheet (const juce::Image& preview, const std::map<juce::String, juce::Image>& buttons);
} // namespace artwork
