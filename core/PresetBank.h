#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// The parsed factory programs: root "presets" with the children "program0" to "program31". Hosts may
// switch programs from their own threads while the editor renames one, so every access goes through a
// lock of the bank's own.
class PresetBank
{
public:
    static constexpr int programCount = 32;

    // Parses the embedded factory-program document; an unparsable document gives a bank without programs.
    static std::unique_ptr<PresetBank> loadEmbedded();

    explicit PresetBank (std::unique_ptr<juce::XmlElement> rootElement)
        : root (std::move (rootElement))
    {
    }

    // A copy of the program at position index among the root's children: a negative index gives the first
    // child, one at or past the end gives none.
    std::unique_ptr<juce::XmlElement> copyProgram (int index) const;

    // The program's "currentName", or the empty text when there is no such program.
    juce::String programName (int index) const;

    // Sets the program's "currentName"; does nothing when there is no such program.
    void renameProgram (int index, const juce::String& newName);

private:
    juce::XmlElement* element (int index) const
    {
        return root != nullptr ? root->getChildElement (juce::jmax (0, index)) : nullptr;
    }

    std::unique_ptr<juce::XmlElement> root;
    juce::CriticalSection lock;
};
