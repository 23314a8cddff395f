#pragma once

#include "editor/EditorTextButton.h"
#include "editor/Panel.h"
#include "editor/PersonKnobGroup.h"
#include "editor/RotaryTick.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class TollyvandrelAudioProcessor;

// The plug-in window. Everything is laid out in the 1024 x 712 space of the background image and scaled
// uniformly with the window's width; the window keeps the background's aspect ratio. The members are
// public because the interaction handlers, the program menu and the processor's state code work on them
// directly. Their order matters: teardown relies on it (attachments go before their controls, the looks
// after every attachment but before the controls, whose looks the destructor clears first).
class TollyvandrelAudioProcessorEditor : public juce::AudioProcessorEditor,
                                         public juce::SliderListener<juce::Slider>,
                                         public juce::Button::Listener,
                                         public juce::Label::Listener,
                                         public juce::ComboBox::Listener,
                                         public juce::Timer
{
public:
    explicit TollyvandrelAudioProcessorEditor (TollyvandrelAudioProcessor& processor);
    ~TollyvandrelAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;
    void timerCallback() override;
    void labelTextChanged (juce::Label* label) override;
    void comboBoxChanged (juce::ComboBox* box) override;

    // Shows the knob group of lastPersonSelected and hides every other group.
    void showPersonKnobs();

    // Sizes the window from a height at the background's aspect ratio, keeping its place and bypassing the
    // resize limits. A height of 0 or less gives the default height; a height beyond maximumHeightFactor
    // times the design height is capped there, so that no stored or host value opens an absurd window.
    void setSizeFromHeight (int height);

    static constexpr int maximumHeightFactor = 4;

    //==============================================================================
    juce::Label populationLabel { "0" };
    juce::Label personSelectedLabel { "1" };
    juce::Label programNameLabel;

    juce::Slider wetSlider, drySlider, randLowerSlider, randUpperSlider;
    juce::ImageButton soloButton, activeButton, randomiseButton, randomiseScopeButton, bassCutButton;
    juce::ComboBox axisBox, randomiseParameterBox;
    juce::ImageButton programButton;
    juce::PopupMenu programMenu, presetsMenu;
    juce::Slider spreadSlider, pitchAllSlider, reverbWetSlider, reverbSizeSlider, reverbHighCutSlider,
        reverbLowCutSlider;
    juce::ImageButton nextPersonButton, previousPersonButton, removePersonButton, addPersonButton, clipLed,
        previousProgramButton, nextProgramButton;

    std::unique_ptr<Panel> panel;
    juce::OwnedArray<PersonKnobGroup> personKnobs;
    int lastPersonSelected = -1;
    int lastPopulation = -1;

    std::unique_ptr<RotaryTick> rotaryLook;
    std::unique_ptr<EditorTextButton> textButtonLook;
    std::unique_ptr<juce::FileChooser> fileChooser;

    juce::OwnedArray<juce::AudioProcessorValueTreeState::SliderAttachment> sliderAttachments;
    juce::OwnedArray<juce::AudioProcessorValueTreeState::ComboBoxAttachment> comboBoxAttachments;
    juce::OwnedArray<juce::AudioProcessorValueTreeState::ButtonAttachment> buttonAttachments;

    TollyvandrelAudioProcessor& audioProcessor;

    juce::Image background;
    juce::Image upArrowImage, upArrowPressedImage, downArrowImage, downArrowPressedImage;
    juce::Image soloImage, soloOnImage, pillImage, pillOnImage;
    juce::Image randomiseImage, randomisePressedImage, everybodyImage, individualImage;
    juce::Image ledOffImage, ledOnImage;
    juce::Image rightArrowImage, rightArrowPressedImage, leftArrowImage, leftArrowPressedImage;
    juce::Image presetImage, presetPressedImage;

    juce::Font displayFont;

    int designWidth = 0;
    int designHeight = 0;
    float aspectRatio = 0.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TollyvandrelAudioProcessorEditor)
};
