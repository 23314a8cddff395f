#pragma once

#include "editor/EditorTextButton.h"
#include "editor/Panel.h"
#include "editor/PersonKnobGroup.h"
#include "editor/RotaryTick.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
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

    // The program menu: built from the processor on every click and shown at programButton. The framework calls
    // programMenuCallback once when it closes, with the chosen item (0 when dismissed) and the editor, or a
    // null editor when the editor was deleted meanwhile.
    void showProgramMenu();
    static void programMenuCallback (int result, TollyvandrelAudioProcessorEditor* editor);

    // Asks before a program change would discard edits: 0 when the user declines (or the editor was closed
    // while the question was open), 1 to go ahead, 2 to go ahead and never ask again.
    int confirmProgramChange();

    // The open and save dialogs; their completion steps, loadProgramFile and saveProgramFile, run with the
    // chosen file (an empty one when the user cancelled).
    void loadProgram();
    void saveProgram();
    void loadProgramFile (const juce::File& file);
    void saveProgramFile (const juce::File& file);

    // Menu item IDs: factory program i is firstProgramItem + i.
    static constexpr int loadProgramItem = 1;
    static constexpr int saveProgramItem = 2;
    static constexpr int firstProgramItem = 10;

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

    // The question confirmProgramChange asks; by default the blocking warning box. It answers 1 for "YES", 2
    // for "YES - Don't ask again" and 0 for "NO" or escape.
    std::function<int()> askProgramChange;

    // Tells the user of a problem (a program file that could not be written); by default an alert that does
    // not block.
    std::function<void (const juce::String& title, const juce::String& message)> tellUser;

private:
    // Program changes made here; the host's program display follows them.
    void changeProgram (int index);
    void tellHostTheProgram();

    // Lays the display out again once the parameter a control stands for holds the control's value: at once
    // when it already does, else as soon as the control's attachment, notified after this editor, has written it.
    void layOutDisplayWhenSettled (bool parameterHoldsNewValue);

    struct DeferredDisplayLayout final : juce::AsyncUpdater
    {
        explicit DeferredDisplayLayout (TollyvandrelAudioProcessorEditor& e)
            : editor (e)
        {
        }

        ~DeferredDisplayLayout() override { cancelPendingUpdate(); }

        void handleAsyncUpdate() override
        {
            if (editor.panel != nullptr)
                editor.panel->resized();
        }

        TollyvandrelAudioProcessorEditor& editor;
    };

    // Last, so that no pending layout outlives the display.
    DeferredDisplayLayout deferredDisplayLayout { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TollyvandrelAudioProcessorEditor)
};
