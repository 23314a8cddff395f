#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Parses the text of a state or program document and returns its outer element, or null when the text does
// not parse. Use it for anything that comes from outside (host state, program files) instead of
// juce::parseXML: the framework's parser reads past the end of malformed UTF-8, recurses once per nesting
// level and expands document-type entities recursively, so hostile text could overrun memory or exhaust the
// stack. State documents need none of that: text that is not valid UTF-8, holds a document type declaration
// or holds more markup than any state document is refused.
std::unique_ptr<juce::XmlElement> parseStateDocument (const juce::String& text);
