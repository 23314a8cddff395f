#pragma once

#include <juce_core/juce_core.h>

// The whole number at the start of a label's text: leading white space, an optional sign, then decimal digits
// up to the first other character; 0 when no digit follows. Unlike juce::String::getIntValue, a run of
// digits too long for an int saturates at the int's limits instead of wrapping, so that a clamp applied
// afterwards sees a number of the right sign and size.
int readLabelNumber (const juce::String& text);
