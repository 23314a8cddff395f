#pragma once

#include <juce_graphics/juce_graphics.h>

// The embedded display typeface as a font of the default height 14. Every call makes a typeface object of its
// own from the embedded data, so that the editor and its looks share nothing that one of them releases.
// Should the data ever fail to decode, the font falls back to the default sans-serif.
juce::Font makeDisplayFont();
