#pragma once

#include "editor/Zombie.h"

#include <juce_gui_basics/juce_gui_basics.h>

class TollyvandrelAudioProcessor;

// The person display: one marker per possible person on a field whose axes the display axis mode picks.
class Panel : public juce::Component
{
public:
    explicit Panel (TollyvandrelAudioProcessor& processor);
    ~Panel() override;

    // The editor's width over the design width; sizes the markers at the next layout.
    void setScale (float newScale) { scale = newScale; }

    TollyvandrelAudioProcessor* audioProcessor;
    float scale = 1.0f;
    juce::OwnedArray<Zombie> zombies;
    juce::OwnedArray<juce::Drawable> images;
    juce::Point<int> dragStart;
    int zombieWidth = 0;
    int zombieHeight = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Panel)
};
