#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class TollyvandrelAudioProcessor;

// The plug-in window: a 1024 x 712 design space scaled with the window's width, keeping the background's
// aspect ratio between half and full design size.
class TollyvandrelAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit TollyvandrelAudioProcessorEditor (TollyvandrelAudioProcessor& processor);
    ~TollyvandrelAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Sizes the window from a height, keeping the background's aspect ratio.
    void setSizeFromHeight (int height);

    TollyvandrelAudioProcessor& audioProcessor;
    juce::Image background;
    int designWidth = 1024;
    int designHeight = 712;
    float aspectRatio = 1024.0f / 712.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TollyvandrelAudioProcessorEditor)
};
