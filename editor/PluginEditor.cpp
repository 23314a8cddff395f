/*
 * Builds the plug-in's window and keeps it in step with the processor. The constructor loads the
 * embedded artwork, creates the knobs, image buttons, labels, combo boxes and the person display,
 * registers this editor as their listener, and only then ties most of them to the processor's
 * parameter tree through attachments. The background image's size is the design size: it fixes the
 * aspect ratio and the resize limits, and resized() scales each fixed design rectangle by window
 * width over design width. Every person has a group of eight knobs, but only the group at
 * lastPersonSelected is shown and placed, and each layout of the visible editor stores the window
 * height in the processor.
 */
#include "editor/PluginEditor.h"

#include "core/ParameterTable.h"
#include "core/PluginProcessor.h"
#include "editor/DisplayFont.h"
#include "editor/EditorColours.h"
#include "editor/EditorLayout.h"
#include "editor/SharedDefaultLook.h"

#include "TollyvandrelResources.h"

namespace
{
    // ImageCache keeps the decoded images, so a later editor reuses them; data that fails to
    // decode gives an invalid image, which paint and setSizeFromHeight test for.
    juce::Image embeddedImage (const char* data, int size) { return juce::ImageCache::getFromMemory (data, size); }

    // The knob does not own the look: the destructor clears it from every direct child, which
    // every rotary knob here is, before the members holding the looks are destroyed.
    void makeRotary (juce::Slider& knob, juce::LookAndFeel& look)
    {
        knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        knob.setLookAndFeel (&look);
    }

    // Buttons drawn to the exact size of their place: the images stretch with the window.
    void setStretchedImages (juce::ImageButton& button, const juce::Image& normal, const juce::Image& down)
    {
        // The flags resize the button to its image at once, then rescale the images with the
        // button without keeping their proportions. Hovering shows the normal image under a faint
        // white overlay; pressing, or a toggled-on state, shows the down image.
        button.setImages (true, true, false, normal, 1.0f, {}, normal, 1.0f, juce::Colour (0x10ffffff), down, 1.0f, {},
                          0.0f);
    }

    // Buttons whose images keep their proportions inside their place.
    void setProportionalImages (juce::ImageButton& button, const juce::Image& normal, const juce::Image& down)
    {
        // As above, except that the images keep their proportions inside the button and hovering
        // draws a stronger overlay (alpha 0x20 instead of 0x10).
        button.setImages (true, true, true, normal, 1.0f, {}, normal, 1.0f, juce::Colour (0x20ffffff), down, 1.0f, {},
                          0.0f);
    }

    void setUpLabel (juce::Label& label, const juce::Font& font, const juce::String& text)
    {
        label.setColour (juce::Label::textColourId, juce::Colours::white);
        label.setJustificationType (juce::Justification::centred);
        // A single click starts editing, and moving the focus away keeps the typed text instead of
        // discarding it.
        label.setEditable (true, false, false);
        label.setFont (font);
        label.setText (text, juce::dontSendNotification);
    }

    void setUpComboBox (juce::ComboBox& box, const juce::StringArray& items)
    {
        // Item IDs start at 1 because a combo box reserves 0 for no selection: the first item gets
        // ID 1, the tenth ID 10.
        for (int i = 0; i < items.size(); ++i)
            box.addItem (items[i], i + 1);

        box.setJustificationType (juce::Justification::centred);
        box.setColour (juce::ComboBox::backgroundColourId, EditorColours::comboBackground);
        box.setColour (juce::PopupMenu::backgroundColourId, EditorColours::comboBackground);
    }
} // namespace

TollyvandrelAudioProcessorEditor::TollyvandrelAudioProcessorEditor (TollyvandrelAudioProcessor& processor)
    : juce::AudioProcessorEditor (processor)
    , audioProcessor (processor)
    , displayFont (makeDisplayFont())
{
    using namespace TollyvandrelResources;

    // Every later size derives from this image; if it did not decode, setSizeFromHeight leaves the
    // size alone and paint draws no background.
    background = embeddedImage (background_png, background_pngSize);
    designWidth = background.getWidth();
    designHeight = background.getHeight();

    upArrowImage = embeddedImage (upArrow_png, upArrow_pngSize);
    upArrowPressedImage = embeddedImage (upArrowPressed_png, upArrowPressed_pngSize);
    downArrowImage = embeddedImage (downArrow_png, downArrow_pngSize);
    downArrowPressedImage = embeddedImage (downArrowPressed_png, downArrowPressed_pngSize);
    soloImage = embeddedImage (solo_png, solo_pngSize);
    soloOnImage = embeddedImage (soloOn_png, soloOn_pngSize);
    pillImage = embeddedImage (pill_png, pill_pngSize);
    pillOnImage = embeddedImage (pillOn_png, pillOn_pngSize);
    randomiseImage = embeddedImage (randomise_png, randomise_pngSize);
    randomisePressedImage = embeddedImage (randomisePressed_png, randomisePressed_pngSize);
    everybodyImage = embeddedImage (everybody_png, everybody_pngSize);
    individualImage = embeddedImage (individual_png, individual_pngSize);
    ledOffImage = embeddedImage (ledOff_png, ledOff_pngSize);
    ledOnImage = embeddedImage (ledOn_png, ledOn_pngSize);
    leftArrowImage = embeddedImage (leftArrow_png, leftArrow_pngSize);
    leftArrowPressedImage = embeddedImage (leftArrowPressed_png, leftArrowPressed_pngSize);
    rightArrowImage = embeddedImage (rightArrow_png, rightArrow_pngSize);
    rightArrowPressedImage = embeddedImage (rightArrowPressed_png, rightArrowPressed_pngSize);
    presetImage = embeddedImage (preset_png, preset_pngSize);
    presetPressedImage = embeddedImage (presetPressed_png, presetPressed_pngSize);

    // Made before setResizeLimits, so the layout that call runs already places the panel;
    // resized() still tests it for null.
    panel = std::make_unique<Panel> (&audioProcessor);

    // The limits apply to the still empty bounds at once: the layout this runs places no person knob and,
    // the editor being hidden, stores no height.
    aspectRatio = (float) designWidth / (float) designHeight;
    getConstrainer()->setFixedAspectRatio (aspectRatio);
    setResizeLimits (designWidth / 2, designHeight / 2, designWidth, designHeight);

    // One rotary look serves every knob; it has to exist before the makeRotary calls, which store
    // its address.
    rotaryLook = std::make_unique<RotaryTick>();
    rotaryLook->setColour (juce::Slider::thumbColourId, EditorColours::pointerTip);

    textButtonLook = std::make_unique<EditorTextButton>();
    // Alert windows drawn through this look take their text and background colours from here.
    textButtonLook->setColour (juce::AlertWindow::textColourId, juce::Colours::white);
    textButtonLook->setColour (juce::AlertWindow::backgroundColourId, juce::Colour (0xff1e334c));

    for (auto* knob : { &wetSlider, &drySlider, &randLowerSlider, &randUpperSlider })
        makeRotary (*knob, *rotaryLook);

    setStretchedImages (soloButton, soloImage, soloOnImage);
    setStretchedImages (activeButton, pillImage, pillOnImage);
    setStretchedImages (bassCutButton, pillImage, pillOnImage);
    setStretchedImages (randomiseButton, randomiseImage, randomisePressedImage);
    setStretchedImages (clipLed, ledOffImage, ledOnImage);
    setStretchedImages (programButton, presetImage, presetPressedImage);

    // Both number labels show the not yet known person until the first poll writes the real numbers.
    setUpLabel (personSelectedLabel, displayFont, juce::String (lastPersonSelected));
    setUpLabel (programNameLabel, displayFont, audioProcessor.getCurrentName());
    setUpLabel (populationLabel, displayFont, juce::String (lastPersonSelected));

    for (auto* knob : { &spreadSlider, &pitchAllSlider, &reverbWetSlider, &reverbSizeSlider, &reverbLowCutSlider,
                        &reverbHighCutSlider })
        makeRotary (*knob, *rotaryLook);

    setUpComboBox (axisBox,
                   { "display  X: pan    Y: shift", "display  X: pan    Y: delay", "display  X: delay   Y: shift" });
    setUpComboBox (randomiseParameterBox,
                   { "everything", "everything - not gain", "shift", "shift mod gain", "shift mod speed", "delay",
                     "delay mod gain", "delay mod speed", "pan", "gain" });
    // No attachment sets this box, so without this it would start with nothing selected; no
    // notification goes out.
    randomiseParameterBox.setSelectedItemIndex (0, juce::dontSendNotification);

    programButton.setButtonText ("presets");

    setProportionalImages (nextPersonButton, upArrowImage, upArrowPressedImage);
    setProportionalImages (previousPersonButton, downArrowImage, downArrowPressedImage);
    setProportionalImages (addPersonButton, upArrowImage, upArrowPressedImage);
    setProportionalImages (removePersonButton, downArrowImage, downArrowPressedImage);
    setProportionalImages (randomiseScopeButton, individualImage, everybodyImage);
    setProportionalImages (previousProgramButton, leftArrowImage, leftArrowPressedImage);
    setProportionalImages (nextProgramButton, rightArrowImage, rightArrowPressedImage);

    // A toggled-on image button shows its down image, so the scope button starts on the everybody
    // image.
    randomiseScopeButton.setClickingTogglesState (true);
    randomiseScopeButton.setToggleState (true, juce::dontSendNotification);
    soloButton.setClickingTogglesState (true);
    activeButton.setClickingTogglesState (true);
    bassCutButton.setClickingTogglesState (true);
    // The randomise and preset buttons act only while pressed and keep no on state.
    randomiseButton.setClickingTogglesState (false);
    programButton.setClickingTogglesState (false);

    // Listeners come before the attachments, which notify them while they move the controls to their values.
    axisBox.addListener (this);
    populationLabel.addListener (this);
    personSelectedLabel.addListener (this);
    for (auto* button : { &nextPersonButton, &previousPersonButton, &addPersonButton, &removePersonButton,
                          &activeButton, &bassCutButton, &randomiseButton })
        button->addListener (this);
    randomiseParameterBox.addListener (this);
    randomiseScopeButton.addListener (this);
    randLowerSlider.addListener (this);
    randUpperSlider.addListener (this);
    previousProgramButton.addListener (this);
    nextProgramButton.addListener (this);
    programNameLabel.addListener (this);
    programButton.addListener (this);

    // The person knobs become children before the shared controls, so the controls added later are
    // drawn above them where they overlap.
    for (int person = 0; person < TollyvandrelAudioProcessor::numPersons; ++person)
    {
        auto group = std::make_unique<PersonKnobGroup>();

        for (auto& knob : group->knobs)
            makeRotary (knob, *rotaryLook);

        // add returns the group it now owns, which is how the knobs are reached after the move.
        for (auto& knob : personKnobs.add (std::move (group))->knobs)
        {
            addAndMakeVisible (knob);
            knob.addListener (this);
        }
    }

    // Hides every group except the one at lastPersonSelected; an index outside the persons hides
    // them all.
    showPersonKnobs();

    // Children added later are drawn above earlier ones, so this list is also the stacking order,
    // the panel lying above the controls listed before it.
    for (auto* control : std::initializer_list<juce::Component*> {
             &wetSlider,
             &drySlider,
             &randLowerSlider,
             &randUpperSlider,
             &soloButton,
             &spreadSlider,
             &pitchAllSlider,
             &reverbWetSlider,
             &reverbSizeSlider,
             &reverbLowCutSlider,
             &reverbHighCutSlider,
             &populationLabel,
             &personSelectedLabel,
             &axisBox,
             &nextPersonButton,
             &previousPersonButton,
             &addPersonButton,
             &removePersonButton,
             panel.get(),
             &activeButton,
             &bassCutButton,
             &randomiseButton,
             &randomiseParameterBox,
             &randomiseScopeButton,
             &clipLed,
             &previousProgramButton,
             &nextProgramButton,
             &programNameLabel,
             &programButton,
         })
        addAndMakeVisible (control);

    // Each attachment moves its control to the parameter's current value at once and then keeps
    // the two in step both ways. The labels, the arrow buttons, the randomise button, the
    // randomise scope and parameter choice and the LED get none.
    auto& tree = audioProcessor.valueTreeState;
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    using ComboBoxAttachment = juce::AudioProcessorValueTreeState::ComboBoxAttachment;

    sliderAttachments.add (std::make_unique<SliderAttachment> (tree, "parGlobalWet", wetSlider));
    sliderAttachments.add (std::make_unique<SliderAttachment> (tree, "parGlobalDry", drySlider));
    sliderAttachments.add (std::make_unique<SliderAttachment> (tree, "parRandLower", randLowerSlider));
    sliderAttachments.add (std::make_unique<SliderAttachment> (tree, "parRandUpper", randUpperSlider));
    buttonAttachments.add (std::make_unique<ButtonAttachment> (tree, "parSolo", soloButton));
    buttonAttachments.add (std::make_unique<ButtonAttachment> (tree, "parActive", activeButton));
    buttonAttachments.add (std::make_unique<ButtonAttachment> (tree, "parBassCut", bassCutButton));
    sliderAttachments.add (std::make_unique<SliderAttachment> (tree, "parAllpassSpread", spreadSlider));
    sliderAttachments.add (std::make_unique<SliderAttachment> (tree, "parPitchAll", pitchAllSlider));
    sliderAttachments.add (std::make_unique<SliderAttachment> (tree, "parReverbWet", reverbWetSlider));
    sliderAttachments.add (std::make_unique<SliderAttachment> (tree, "parReverbSize", reverbSizeSlider));
    sliderAttachments.add (std::make_unique<SliderAttachment> (tree, "parReverbLowCut", reverbLowCutSlider));
    sliderAttachments.add (std::make_unique<SliderAttachment> (tree, "parReverbHighCut", reverbHighCutSlider));
    comboBoxAttachments.add (std::make_unique<ComboBoxAttachment> (tree, "parAxis", axisBox));

    // Knob slot s of group p is tied to ParameterTable::personParameterId (p, s), so the slot
    // order has to follow the per-person parameter order.
    for (int person = 0; person < personKnobs.size(); ++person)
        for (int slot = 0; slot < PersonKnobGroup::numKnobs; ++slot)
            sliderAttachments.add (std::make_unique<SliderAttachment> (
                tree, ParameterTable::personParameterId (person, slot), personKnobs[person]->knobs[slot]));

    // Repeated once the attachments have moved every control and notified the listeners, so the
    // shown group matches lastPersonSelected as it then stands.
    showPersonKnobs();

    // The height the last visible window stored, or a default for a height of 0 or less; the
    // layout this triggers runs while hidden and so stores nothing back.
    setSizeFromHeight (audioProcessor.uiHeight.load());
    setResizable (true, true);
    // Ten polls a second.
    startTimer (100);
    SharedDefaultLook::install (*textButtonLook);
    // setSize lays out only when the size actually changes, so this call places the controls even
    // when it did not.
    resized();
}

TollyvandrelAudioProcessorEditor::~TollyvandrelAudioProcessorEditor()
{
    // Stopped first so that no poll runs while the editor is being taken apart.
    stopTimer();

    // The default look is shared by every open editor of the process; only this editor's own is handed on.
    SharedDefaultLook::release (*textButtonLook);
    // The looks that this editor, its children and any open popup menu may still use are members
    // of this editor, destroyed after this body, so every reference to them is dropped here.
    setLookAndFeel (nullptr);
    juce::PopupMenu::dismissAllActiveMenus();

    // Only direct children are visited, which covers every control given a look here, person knobs
    // included.
    for (auto* child : getChildren())
        child->setLookAndFeel (nullptr);
}

// Sets the window from a height, keeping the background's proportions: a height of 0 or less
// becomes two thirds of the design height, and any height is capped at maximumHeightFactor design
// heights. For a 900 x 600 background and a factor of at least 1, 0 becomes a 600 x 400 window.
void TollyvandrelAudioProcessorEditor::setSizeFromHeight (int height)
{
    // Without artwork there is no ratio to keep, so the size stays as it is.
    if (! background.isValid())
        return;

    if (height <= 0)
        height = (2 * designHeight) / 3;

    height = juce::jmin (height, maximumHeightFactor * designHeight);
    aspectRatio = (float) background.getWidth() / (float) background.getHeight();
    // The width truncates: a ratio of 1.7 at a height of 401 gives 681.7, so 681.
    setSize ((int) ((float) height * aspectRatio), height);
}

void TollyvandrelAudioProcessorEditor::paint (juce::Graphics& g)
{
    // The editor's bounds in its parent, not its local bounds: the artwork follows the window's place.
    if (background.isValid())
        g.drawImage (background, getBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}

void TollyvandrelAudioProcessorEditor::resized()
{
    const int height = getHeight();
    // Placement scales from the width alone, the fixed aspect ratio keeping the height in
    // proportion: a 1024-wide design in a 512-wide window gives 0.5, halving every design
    // rectangle.
    const float scale = (float) getWidth() / (float) designWidth;

    auto place = [scale] (juce::Component& control, const EditorLayout::DesignBounds& bounds)
    { control.setBounds (bounds.scaled (scale)); };

    place (populationLabel, EditorLayout::populationLabel);
    place (personSelectedLabel, EditorLayout::personSelectedLabel);
    place (programNameLabel, EditorLayout::programNameLabel);
    place (wetSlider, EditorLayout::wetSlider);
    place (drySlider, EditorLayout::drySlider);
    place (randLowerSlider, EditorLayout::randLowerSlider);
    place (randUpperSlider, EditorLayout::randUpperSlider);
    place (spreadSlider, EditorLayout::spreadSlider);
    place (pitchAllSlider, EditorLayout::pitchAllSlider);
    place (reverbWetSlider, EditorLayout::reverbWetSlider);
    place (reverbSizeSlider, EditorLayout::reverbSizeSlider);
    place (reverbLowCutSlider, EditorLayout::reverbLowCutSlider);
    place (reverbHighCutSlider, EditorLayout::reverbHighCutSlider);
    place (soloButton, EditorLayout::soloButton);
    place (activeButton, EditorLayout::activeButton);
    place (bassCutButton, EditorLayout::bassCutButton);
    place (clipLed, EditorLayout::clipLed);
    place (randomiseButton, EditorLayout::randomiseButton);
    place (programButton, EditorLayout::programButton);
    place (randomiseScopeButton, EditorLayout::randomiseScopeButton);
    place (nextPersonButton, EditorLayout::nextPersonButton);
    place (previousPersonButton, EditorLayout::previousPersonButton);
    place (addPersonButton, EditorLayout::addPersonButton);
    place (removePersonButton, EditorLayout::removePersonButton);
    place (previousProgramButton, EditorLayout::previousProgramButton);
    place (nextProgramButton, EditorLayout::nextProgramButton);
    place (axisBox, EditorLayout::axisBox);
    place (randomiseParameterBox, EditorLayout::randomiseParameterBox);

    // The panel sizes its markers from the scale when its bounds change.
    if (panel != nullptr)
    {
        panel->scale = scale;
        place (*panel, EditorLayout::panel);
    }

    // Only the shown group is placed; the others keep their bounds until they are shown.
    if (personKnobs.size() == TollyvandrelAudioProcessor::numPersons &&
        juce::isPositiveAndBelow (lastPersonSelected, TollyvandrelAudioProcessor::numPersons))
    {
        auto& group = *personKnobs[lastPersonSelected];

        // Only knobs that showPersonKnobs made visible are placed.
        for (int slot = 0; slot < PersonKnobGroup::numKnobs; ++slot)
            if (group.knobs[slot].isVisible())
                place (group.knobs[slot], EditorLayout::personKnobs[slot]);
    }

    // Layouts while hidden (during construction) must not overwrite the height the last window had.
    if (isVisible())
        audioProcessor.uiHeight = height;
}

void TollyvandrelAudioProcessorEditor::showPersonKnobs()
{
    // Shows only the group at lastPersonSelected and does not place it: a group shown for the
    // first time keeps empty bounds until the next resized(), so a caller changing the selection
    // lays out afterwards.
    for (int i = 0; i < personKnobs.size(); ++i)
        for (auto& knob : personKnobs[i]->knobs)
            knob.setVisible (i == lastPersonSelected);
}
