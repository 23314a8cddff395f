#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Parses the text of a state or program document and returns its outer element, or null when the text does
// not parse. Use it for anything that comes from outside (host state, program files) instead of
// juce::parseXML: the framework's parser recurses once per nesting level and expands document-type
// entities recursively, so hostile text could exhaust the stack. State documents never need either, so
// text with a document type declaration or with more markup than any state document holds is refused.
std::unique_ptr<juce::XmlElement> parseStateDocument (const juce::String& text);
