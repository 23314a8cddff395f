#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Parses the text of a state or program document and returns its outer element with its attributes (its
// content is not read), or null when the text does not parse. Use it for anything that comes from outside
// (host state, program files) instead of juce::parseXML, whose parser reads past the end of malformed UTF-8,
// recurses once per nesting level, loops forever on some malformed content and expands document-type
// entities recursively. State documents need none of that: text that is not valid UTF-8 or that holds a
// document type declaration is refused, and the element's content is skipped.
std::unique_ptr<juce::XmlElement> parseStateDocument (const juce::String& text);

// The same for raw bytes from outside, taken as they are up to the first zero byte or the end.
std::unique_ptr<juce::XmlElement> parseStateDocument (const char* bytes, size_t size);
