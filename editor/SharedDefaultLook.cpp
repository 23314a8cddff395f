/*
 * Keeps a process-wide list of installed looks in the order they were installed, so that releasing
 * the current default hands the default to the newest look still listed, or clears it when none
 * remain.
 */
#include "editor/SharedDefaultLook.h"

namespace
{
    // Looks of the open editors, oldest first.
    juce::Array<juce::LookAndFeel*>& openLooks()
    {
        static juce::Array<juce::LookAndFeel*> looks;
        return looks;
    }
} // namespace

namespace SharedDefaultLook
{
    void install (juce::LookAndFeel& look)
    {
        JUCE_ASSERT_MESSAGE_THREAD
        openLooks().addIfNotAlreadyThere (&look);
        juce::LookAndFeel::setDefaultLookAndFeel (&look);
    }

    void release (juce::LookAndFeel& look)
    {
        JUCE_ASSERT_MESSAGE_THREAD
        auto& looks = openLooks();
        looks.removeAllInstancesOf (&look);

        // A look released while another one is the default changes only the list.
        if (&juce::LookAndFeel::getDefaultLookAndFeel() == &look)
            juce::LookAndFeel::setDefaultLookAndFeel (looks.isEmpty() ? nullptr : looks.getLast());
    }
} // namespace SharedDefaultLook
