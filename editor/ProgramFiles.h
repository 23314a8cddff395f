#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Reading and writing "*.pgm" program files: a whole XML document whose root is the state element.
namespace ProgramFiles
{
    // Far beyond any program file (some 30 KB); a larger file is refused before a byte of it is read.
    inline constexpr juce::int64 maximumFileSize = 16 * 1024 * 1024;

    // The document element of a program file, or null when the file is not a regular file, is larger than
    // maximumFileSize, cannot be read or does not parse. The text goes through the same hardened parser as the
    // host's state: no document type, no entity and no other path is ever read.
    std::unique_ptr<juce::XmlElement> read (const juce::File& file);

    // Writes the element as a complete document (XML declaration, lines wrapped at 60 characters and ended by
    // "\r\n"). The old file is replaced only once the new text is completely written, so a failure leaves it
    // as it was. The result's error message says why a write failed.
    juce::Result write (const juce::File& file, const juce::XmlElement& element);
} // namespace ProgramFiles
