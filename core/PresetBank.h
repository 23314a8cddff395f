#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// The parsed factory programs: root "presets" with the children "program0" to "program31".
struct PresetBank
{
    static constexpr int programCount = 32;

    // Parses the embedded factory-program document; an unparsable document gives a bank without a root.
    static std::unique_ptr<PresetBank> loadEmbedded();

    std::unique_ptr<juce::XmlElement> root;
    int count = programCount;

    // The element at position index among the root's children: a negative index gives the first child,
    // one at or past the end gives none.
    juce::XmlElement* element (int index) const
    {
        return root != nullptr ? root->getChildElement (juce::jmax (0, index)) : nullptr;
    }
};
