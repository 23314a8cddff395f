/*
 * Builds the display font from the embedded typeface bytes. When no typeface can be created, it
 * returns a font with default options instead.
 */
#include "editor/DisplayFont.h"

#include "TollyvandrelResources.h"

juce::Font makeDisplayFont()
{
    auto typeface = juce::Typeface::createSystemTypefaceFor (TollyvandrelResources::RussoOneRegular_ttf,
                                                             (size_t) TollyvandrelResources::RussoOneRegular_ttfSize);
    return typeface != nullptr ? juce::Font (juce::FontOptions (typeface)) : juce::Font (juce::FontOptions());
}
