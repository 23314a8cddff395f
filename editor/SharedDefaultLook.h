#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The default look is one per process, and every open editor of the plug-in (one per instance) installs
// its own. These keep the default pointing at a live look of a live editor: an editor that closes hands the
// default on to the most recently opened editor still open, or clears it when it was the last one, and
// never touches a default that belongs to someone else. Message thread only.
namespace SharedDefaultLook
{
    // Makes look the default and remembers it as an open editor's look.
    void install (juce::LookAndFeel& look);

    // Forgets look; if it is the default, the newest remaining look (or none) becomes the default.
    void release (juce::LookAndFeel& look);
} // namespace SharedDefaultLook
