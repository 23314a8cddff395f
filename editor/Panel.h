#pragma once

#include "core/ParameterTable.h"
#include "editor/Zombie.h"

#include <juce_gui_basics/juce_gui_basics.h>

class TollyvandrelAudioProcessor;

namespace juce
{
    class AudioProcessorParameter;
}

// The person display: a dark field with an 8 x 8 grid on which every person of the population stands at the
// normalised values of the two parameters the display axis names (x from the left, y from the bottom). A click
// selects the nearest marker under it; a drag moves the selected person and writes its two axis parameters.
// Markers close to the selected one fade so that it stays visible.
class Panel : public juce::Component
{
public:
    static constexpr int numMarkers = ParameterTable::numPersons;

    explicit Panel (TollyvandrelAudioProcessor* processor);
    ~Panel() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    // Makes marker `index` the only selected (animated) one; an index without a marker is ignored.
    void selectPerson (int index);

    TollyvandrelAudioProcessor* audioProcessor;
    float scale = 1.0f; // window width / 1024; set before the bounds, it sizes the markers
    // Declared before the markers, so destroyed after them: every marker draws from this array's storage.
    juce::OwnedArray<juce::Drawable> images;
    juce::OwnedArray<Zombie> zombies;
    juce::Point<int> dragStart;
    int zombieWidth = 0;
    int zombieHeight = 0;

private:
    // The selected person's index when it names a marker, else -1: the selection parameter reaches 60.
    int selectedMarker() const;
    int shownPopulation() const;

    // A drag writes its person's two axis parameters inside change gestures, held from its first step until
    // the mouse is released, so that a host records it as automation like a knob turned.
    void holdDragGestures (juce::AudioProcessorParameter* x, juce::AudioProcessorParameter* y);
    void endDragGestures();

    juce::AudioProcessorParameter* draggedParameters[2] {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Panel)
};
