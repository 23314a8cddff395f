// What the editor shows right after construction, how it renders, and how it is taken down, alone and with
// a second editor of another instance open.

#include "support/EditorTestUtilities.h"
#include "support/ProcessorTestUtilities.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace testing_utilities;

namespace
{
    using Editor = TollyvandrelAudioProcessorEditor;

    // Gathers the ten global knobs, then every knob of every person group in group order, so one
    // loop can check style and look on all of them.
    std::vector<juce::Slider*> rotaryKnobsOf (Editor& e)
    {
        std::vector<juce::Slider*> knobs { &e.wetSlider,          &e.drySlider,        &e.randLowerSlider,
                                           &e.randUpperSlider,    &e.spreadSlider,     &e.pitchAllSlider,
                                           &e.reverbWetSlider,    &e.reverbSizeSlider, &e.reverbLowCutSlider,
                                           &e.reverbHighCutSlider };

        for (auto* group : e.personKnobs)
            for (auto& knob : group->knobs)
                knobs.push_back (&knob);

        return knobs;
    }

    // Renders each item as its id, a space, then its text, so one comparison checks ids and
    // wording together; item id 3 with text "display  X: delay   Y: shift" becomes "3 display  X:
    // delay   Y: shift".
    juce::StringArray itemsOf (const juce::ComboBox& box)
    {
        juce::StringArray items;

        for (int i = 0; i < box.getNumItems(); ++i)
            items.add (juce::String (box.getItemId (i)) + " " + box.getItemText (i));

        return items;
    }

    // Address of the framework's current default look, compared against an editor's textButtonLook
    // to tell which editor, if any, holds the default.
    const juce::LookAndFeel* defaultLook() { return &juce::LookAndFeel::getDefaultLookAndFeel(); }
} // namespace

TEST (EditorConstruction, ShowsNoPersonUntilTheFirstPoll)
{
    TollyvandrelAudioProcessor processor;
    // parAxis at 1.0 is axis 2 (see EditorOperations.AxisSelectsThePlottedParameters), which the
    // axis box shows as item id 3 because its ids are the axis plus one.
    setParameter (processor, "parAxis", 1.0f);
    Editor editor (processor);

    EXPECT_EQ (editor.populationLabel.getText(), "-1");
    EXPECT_EQ (editor.personSelectedLabel.getText(), "-1");
    EXPECT_EQ (editor.programNameLabel.getText(), "Many Monks");
    EXPECT_EQ (editor.populationLabel.getName(), "0");
    EXPECT_EQ (editor.personSelectedLabel.getName(), "1");
    // Both stay at -1 until a timer poll runs; per the looks test, the first poll is what shows
    // the selected person's knobs.
    EXPECT_EQ (editor.lastPersonSelected, -1);
    EXPECT_EQ (editor.lastPopulation, -1);

    // With no person selected yet, none of the person knobs may be shown.
    for (auto* group : editor.personKnobs)
        for (auto& knob : group->knobs)
            EXPECT_FALSE (knob.isVisible());

    EXPECT_TRUE (editor.randomiseScopeButton.getToggleState()) << "every person by default";
    EXPECT_EQ (editor.randomiseParameterBox.getSelectedId(), 1);
    EXPECT_EQ (editor.randomiseParameterBox.getText(), "everything");
    EXPECT_EQ (editor.axisBox.getSelectedId(), 3) << "the axis box follows the display axis";
    EXPECT_EQ (editor.programButton.getButtonText(), "presets");

    // The item lists are compared exactly, spacing included, so any change to an item's id or
    // wording fails here.
    EXPECT_EQ (itemsOf (editor.axisBox),
               juce::StringArray ({ "1 display  X: pan    Y: shift", "2 display  X: pan    Y: delay",
                                    "3 display  X: delay   Y: shift" }));
    EXPECT_EQ (itemsOf (editor.randomiseParameterBox),
               juce::StringArray ({ "1 everything", "2 everything - not gain", "3 shift", "4 shift mod gain",
                                    "5 shift mod speed", "6 delay", "7 delay mod gain", "8 delay mod speed", "9 pan",
                                    "10 gain" }));
}

TEST (EditorConstruction, ControlsAreBoundToTheirParameters)
{
    TollyvandrelAudioProcessor processor;
    // Values are set before the editor exists, so the attachments must read the current parameter
    // values when they are built.
    setParameter (processor, "parGlobalWet", 0.25f);
    setParameter (processor, "parSolo", 1.0f);
    setParameter (processor, "P59_parGain", 0.75f);
    Editor editor (processor);

    // Ten global knobs plus 480 person knobs; the last person knob is knob 7 of group 59.
    EXPECT_EQ (editor.sliderAttachments.size(), 10 + 480);
    EXPECT_EQ (editor.buttonAttachments.size(), 3);
    EXPECT_EQ (editor.comboBoxAttachments.size(), 1);

    EXPECT_FLOAT_EQ ((float) editor.wetSlider.getValue(), 0.25f);
    EXPECT_TRUE (editor.soloButton.getToggleState());
    // P59_parGain shows on knob 7 of group 59, so a person knob's index picks its parameter.
    EXPECT_FLOAT_EQ ((float) editor.personKnobs[59]->knobs[7].getValue(), 0.75f);

    // And back: moving a control writes its parameter.
    editor.reverbLowCutSlider.setValue (0.125, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (parameterValue (processor, "parReverbLowCut"), 0.125f);
    // Knob 6 of group 3 writes P3_parPan, the reverse direction of the binding.
    editor.personKnobs[3]->knobs[6].setValue (0.0625, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (parameterValue (processor, "P3_parPan"), 0.0625f);
    // Flipping whatever state the button has makes the check independent of the default; the
    // parameter reads as on when above 0.5.
    editor.bassCutButton.setToggleState (! editor.bassCutButton.getToggleState(), juce::sendNotificationSync);
    EXPECT_EQ (parameterValue (processor, "parBassCut") > 0.5f, editor.bassCutButton.getToggleState());
    // Combo id 2 stores axis 1: the attachment maps item id to axis by subtracting one.
    editor.axisBox.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (processor.getAxis(), 1);
}

TEST (EditorConstruction, ControlsCarryTheirSettingsAndLooks)
{
    TollyvandrelAudioProcessor processor;
    Editor editor (processor);

    for (auto* knob : rotaryKnobsOf (editor))
    {
        EXPECT_EQ (knob->getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
        EXPECT_EQ (knob->getTextBoxPosition(), juce::Slider::NoTextBox);
        // Every knob shares the one rotaryLook object rather than a copy each.
        EXPECT_EQ (&knob->getLookAndFeel(), editor.rotaryLook.get());
    }

    EXPECT_EQ (editor.rotaryLook->findColour (juce::Slider::thumbColourId), juce::Colour (0xffdaa520));
    EXPECT_EQ (editor.textButtonLook->findColour (juce::AlertWindow::textColourId), juce::Colours::white);
    EXPECT_EQ (editor.textButtonLook->findColour (juce::AlertWindow::backgroundColourId), juce::Colour (0xff1e334c));
    // The editor installs its text look as the framework default, which is what menus and alert
    // windows draw with since they have no owner look.
    EXPECT_EQ (defaultLook(), editor.textButtonLook.get());
    EXPECT_EQ (&editor.axisBox.getLookAndFeel(), editor.textButtonLook.get());

    for (auto* label : { &editor.populationLabel, &editor.personSelectedLabel, &editor.programNameLabel })
    {
        EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colours::white);
        EXPECT_EQ (label->getJustificationType(), juce::Justification::centred);
        EXPECT_TRUE (label->isEditableOnSingleClick());
        EXPECT_FALSE (label->isEditableOnDoubleClick());
        EXPECT_FALSE (label->doesLossOfFocusDiscardChanges());
        EXPECT_EQ (label->getFont().getTypefaceName(), "Russo One");
        EXPECT_EQ (label->getFont().getHeight(), 14.0f);
    }

    for (auto* box : { &editor.axisBox, &editor.randomiseParameterBox })
    {
        EXPECT_EQ (box->getJustificationType(), juce::Justification::centred);
        EXPECT_EQ (box->findColour (juce::ComboBox::backgroundColourId), juce::Colour (0xff001b36));
        EXPECT_EQ (box->findColour (juce::PopupMenu::backgroundColourId), juce::Colour (0xff001b36));
    }

    for (auto* toggle :
         { &editor.randomiseScopeButton, &editor.soloButton, &editor.activeButton, &editor.bassCutButton })
        EXPECT_TRUE (toggle->getClickingTogglesState());

    for (auto* button : { &editor.randomiseButton, &editor.programButton, &editor.clipLed, &editor.nextPersonButton })
        EXPECT_FALSE (button->getClickingTogglesState());

    // A toggle's down image is the one it shows while on.
    EXPECT_TRUE (editor.randomiseScopeButton.getDownImage() == editor.everybodyImage);
    // The scope button is on by default and then means every person, so its off image is the
    // individual one.
    EXPECT_TRUE (editor.randomiseScopeButton.getNormalImage() == editor.individualImage);
    EXPECT_TRUE (editor.clipLed.getDownImage() == editor.ledOnImage);
}

TEST (EditorConstruction, ChildrenStackInTheirOrder)
{
    TollyvandrelAudioProcessor processor;
    Editor editor (processor);
    const auto& children = editor.getChildren();

    // 480 person knobs, then 29 other controls, then the corner resizer: 510 children.
    ASSERT_EQ (children.size(), 480 + 29 + 1);
    // Child order is painting order, later children drawn over earlier ones, so the person knobs
    // lie at the bottom.
    EXPECT_EQ (children[0], &editor.personKnobs[0]->knobs[0]);
    EXPECT_EQ (children[479], &editor.personKnobs[59]->knobs[7]);
    EXPECT_EQ (children[480], &editor.wetSlider);
    EXPECT_EQ (children[480 + 18], editor.panel.get());
    EXPECT_EQ (children[480 + 28], &editor.programButton);
    // The resizer is the last child, so it sits above every control.
    EXPECT_NE (dynamic_cast<juce::ResizableCornerComponent*> (children[509]), nullptr);

    ASSERT_EQ (editor.panel->zombies.size(), 60);
    ASSERT_EQ (editor.panel->images.size(), 4);
}

TEST (EditorConstruction, EmbeddedImagesAreDecoded)
{
    TollyvandrelAudioProcessor processor;
    Editor editor (processor);

    // The design size is what uiHeight 712 produces; other heights keep this ratio, e.g. 356 gives
    // 512 wide.
    EXPECT_EQ (editor.designWidth, 1024);
    EXPECT_EQ (editor.designHeight, 712);

    const juce::Image* images[] = { &editor.upArrowImage,    &editor.upArrowPressedImage,
                                    &editor.downArrowImage,  &editor.downArrowPressedImage,
                                    &editor.soloImage,       &editor.soloOnImage,
                                    &editor.pillImage,       &editor.pillOnImage,
                                    &editor.randomiseImage,  &editor.randomisePressedImage,
                                    &editor.everybodyImage,  &editor.individualImage,
                                    &editor.ledOffImage,     &editor.ledOnImage,
                                    &editor.rightArrowImage, &editor.rightArrowPressedImage,
                                    &editor.leftArrowImage,  &editor.leftArrowPressedImage,
                                    &editor.presetImage,     &editor.presetPressedImage };

    // Every embedded image must decode to a valid image; a broken one would show as an empty
    // button.
    for (auto* image : images)
        EXPECT_TRUE (image->isValid());
}

TEST (EditorRendering, SnapshotShowsTheBackgroundWhereNoControlLies)
{
    TollyvandrelAudioProcessor processor;
    // uiHeight sets the editor's size on construction; 712 gives the full design size, as the next
    // assertion checks.
    processor.uiHeight = 712;
    Editor editor (processor);
    ASSERT_EQ (editor.getBounds(), juce::Rectangle<int> (0, 0, 1024, 712));

    // Scale 1.0 makes snapshot pixels map one to one onto editor coordinates.
    const auto snapshot = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    ASSERT_EQ (snapshot.getWidth(), 1024);
    ASSERT_EQ (snapshot.getHeight(), 712);

    // Points between the sections' controls, away from the corner resizer.
    const juce::Point<int> free[] = { { 3, 3 }, { 580, 20 }, { 590, 470 }, { 300, 460 }, { 700, 640 }, { 1000, 660 } };

    for (const auto p : free)
    {
        // A visible child over the point would paint over the background, so the point must be
        // free before its pixel is compared.
        for (auto* child : editor.getChildren())
            ASSERT_FALSE (child->isVisible() && child->getBounds().contains (p)) << p.toString();

        EXPECT_EQ (snapshot.getPixelAt (p.x, p.y).getARGB(), editor.background.getPixelAt (p.x, p.y).getARGB())
            << p.toString();
    }
}

// Hosts may place the editor away from its parent's origin; the background follows that position.
TEST (EditorRendering, BackgroundIsDrawnOffsetByTheEditorsPosition)
{
    TollyvandrelAudioProcessor processor;
    processor.uiHeight = 712;
    Editor editor (processor);
    // The editor has no parent here, so its top-left position is the offset itself.
    const juce::Point<int> offset (10, 20);
    editor.setTopLeftPosition (offset);

    const auto snapshot = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    const juce::Point<int> free[] = { { 580, 20 }, { 590, 470 }, { 300, 460 }, { 700, 640 }, { 1000, 660 } };
    bool shiftShows = false;

    for (const auto p : free)
    {
        // The background is drawn shifted by the editor's position: local point p + offset shows
        // background pixel p, e.g. (580, 20) of the artwork lands at (590, 40).
        const auto at = p + offset;

        for (auto* child : editor.getChildren())
            ASSERT_FALSE (child->isVisible() && child->getBounds().contains (at)) << at.toString();

        EXPECT_EQ (snapshot.getPixelAt (at.x, at.y).getARGB(), editor.background.getPixelAt (p.x, p.y).getARGB())
            << p.toString();
        // If the artwork were the same at p and at p + offset, a drawing in place would pass too;
        // this flag proves at least one point tells them apart.
        shiftShows = shiftShows || editor.background.getPixelAt (p.x, p.y) != editor.background.getPixelAt (at.x, at.y);
    }

    EXPECT_TRUE (shiftShows) << "the artwork at these points does not tell a shifted background from one in place";
}

TEST (EditorRendering, SnapshotAtHalfSizeRenders)
{
    TollyvandrelAudioProcessor processor;
    processor.uiHeight = 356;
    Editor editor (processor);
    // Forcing person 0 selected and laying out again makes the half-size snapshot include the
    // person knobs as well.
    editor.lastPersonSelected = 0;
    editor.showPersonKnobs();
    editor.resized();

    const auto snapshot = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    // uiHeight 356 gives a 512 × 356 window, half the design size.
    EXPECT_EQ (snapshot.getBounds(), juce::Rectangle<int> (0, 0, 512, 356));
}

TEST (EditorLifetime, ClosingAnEditorLeavesAnotherEditorsDefaultLookAlone)
{
    // The default before any editor exists; it must be back once every editor has closed.
    const auto* before = defaultLook();
    TollyvandrelAudioProcessor first, second;

    // Five rounds of both closing orders catch state left over from an earlier round.
    for (int round = 0; round < 5; ++round)
    {
        // The later editor closes first: the earlier one becomes the default's owner again.
        {
            auto a = std::make_unique<Editor> (first);
            auto b = std::make_unique<Editor> (second);
            // Each editor makes its text look the default on construction, so the newest editor's
            // look wins.
            EXPECT_EQ (defaultLook(), b->textButtonLook.get());

            b.reset();
            // Closing b hands the default back to a's look, not to the one held before.
            EXPECT_EQ (defaultLook(), a->textButtonLook.get());
            // a then paints with the default it got back after b's looks are gone.
            a->createComponentSnapshot (a->getLocalBounds());

            a.reset();
            EXPECT_EQ (defaultLook(), before);
        }

        // The earlier editor closes first: the later one keeps its default.
        {
            auto a = std::make_unique<Editor> (first);
            auto b = std::make_unique<Editor> (second);

            a.reset();
            // Closing the earlier editor leaves the later editor's default in place.
            EXPECT_EQ (defaultLook(), b->textButtonLook.get());
            b->createComponentSnapshot (b->getLocalBounds());

            b.reset();
            EXPECT_EQ (defaultLook(), before);
        }
    }
}

TEST (EditorLifetime, ADefaultLookSetByOthersIsKept)
{
    TollyvandrelAudioProcessor processor;
    juce::LookAndFeel_V4 foreign;

    {
        Editor editor (processor);
        // Something else sets the default while the editor lives; the editor's destruction must
        // leave that setting alone.
        juce::LookAndFeel::setDefaultLookAndFeel (&foreign);
    }

    EXPECT_EQ (defaultLook(), &foreign);
    // Passing nullptr returns the framework to its own default look so later tests start from it.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

TEST (EditorLifetime, ManyEditorsComeAndGoThroughTheHostInterface)
{
    TollyvandrelAudioProcessor first, second;
    const auto* before = defaultLook();

    for (int round = 0; round < 20; ++round)
    {
        HostedEditor a (first);
        HostedEditor b (second);
        ASSERT_NE (a.editor, nullptr);
        ASSERT_NE (b.editor, nullptr);
        // The processor reports the editor opened first through the host interface as its active
        // editor.
        EXPECT_EQ (first.getActiveEditor(), a.editor);

        a->setVisible (true);
        // Resizing to the design size is written back to uiHeight, checked as 712 after the loop.
        a->setSize (1024, 712);
        (round % 2 == 0 ? a : b).close();
    }

    // After twenty rounds of alternating closes, the default look is the one held before.
    EXPECT_EQ (defaultLook(), before);
    EXPECT_EQ (first.uiHeight, 712);
}

TEST (EditorLifetime, ClosingWithAnOpenMenuClosesItFirst)
{
    // Menus need a real display to open, so the test is skipped without one.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs a display (Xvfb)";

    // The axis list holds the editor's default look as its own; the program menu is drawn with it.
    const std::function<void (Editor&)> openers[] = {
        [] (Editor& e) { e.axisBox.showPopup(); },
        [] (Editor& e)
        {
            // The program menu is filled before showing; an empty menu would not open.
            e.programMenu.addItem (1, "Load Program");
            e.programMenu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&e.programButton));
        },
    };

    TollyvandrelAudioProcessor processor;
    auto& modal = *juce::ModalComponentManager::getInstance();

    for (const auto& open : openers)
    {
        auto editor = std::make_unique<Editor> (processor);
        // A desktop window is needed for popups to attach to.
        editor->addToDesktop (0);
        editor->setVisible (true);
        // Running the message loop lets the window appear before a menu opens.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

        // Checked at once: a menu may close itself when the test window never gets the focus.
        open (*editor);
        // Exactly one modal component, the open menu; the message prints which opener failed.
        ASSERT_EQ (modal.getNumModalComponents(), 1) << &open - openers;

        editor.reset();
        // Destroying the editor must dismiss the menu at once, before any message runs.
        EXPECT_EQ (modal.getNumModalComponents(), 0);
        // Pumping messages lets any deferred cleanup finish before the next opener runs.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    }
}
