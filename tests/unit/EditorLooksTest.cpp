// The window as a whole wears the plug-in's two looks at every size: no control, and nothing the framework
// adds (the corner resizer, a label's text editor), falls back to the framework's own look.

#include "support/EditorTestUtilities.h"

#include <gtest/gtest.h>

using namespace testing_utilities;

namespace
{
    void collectShown (juce::Component& parent, std::vector<juce::Component*>& shown)
    {
        for (auto* child : parent.getChildren())
        {
            if (! child->isVisible())
                continue;

            shown.push_back (child);
            collectShown (*child, shown);
        }
    }

    int countPixels (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
    {
        int count = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += image.getPixelAt (x, y) == colour ? 1 : 0;

        return count;
    }

    struct WindowSize
    {
        int height, width;
    };

    class EditorLooks : public ::testing::TestWithParam<WindowSize>
    {
    };
} // namespace

TEST_P (EditorLooks, EveryShownComponentWearsOneOfThePluginsLooks)
{
    TollyvandrelAudioProcessor processor;
    processor.uiHeight = GetParam().height;
    HostedEditor editor (processor);
    editor->timerCallback(); // the first poll shows the selected person's knobs
    ASSERT_EQ (editor->getWidth(), GetParam().width);

    // A label being edited shows a text editor of the framework's making.
    editor->programNameLabel.showEditor();

    std::vector<juce::Component*> shown;
    collectShown (*editor, shown);
    ASSERT_GT (shown.size(), 30u);

    // Knobs wear the rotary look; everything else, the framework's own children included, the text look.
    for (auto* component : shown)
    {
        const auto* expected = dynamic_cast<juce::Slider*> (component) != nullptr
                                   ? static_cast<juce::LookAndFeel*> (editor->rotaryLook.get())
                                   : editor->textButtonLook.get();
        EXPECT_EQ (&component->getLookAndFeel(), expected)
            << typeid (*component).name() << " at " << component->getBounds().toString();
    }

    // Menus and alert windows have no owner to take a look from: they take the default look.
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), editor->textButtonLook.get());

    editor->programNameLabel.hideEditor (true);
}

INSTANTIATE_TEST_SUITE_P (Widths, EditorLooks,
                          ::testing::Values (WindowSize { 356, 512 }, WindowSize { 474, 681 },
                                             WindowSize { 712, 1024 }),
                          [] (const auto& info) { return std::to_string (info.param.width); });

// A snapshot of the whole window shows both looks at work: every shown knob carries the rotary look's
// goldenrod tip, and the combo boxes their flat fill without the framework's outline.
TEST (EditorLooksSnapshot, KnobsAndComboBoxesAreDrawnByThePluginsLooks)
{
    TollyvandrelAudioProcessor processor;
    processor.uiHeight = 712;
    HostedEditor editor (processor);
    editor->timerCallback();

    const auto snapshot = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    const juce::Colour tip (0xffdaa520);

    std::vector<juce::Component*> shown;
    collectShown (*editor, shown);
    int knobs = 0;

    for (auto* component : shown)
    {
        if (dynamic_cast<juce::Slider*> (component) == nullptr)
            continue;

        ++knobs;
        EXPECT_GT (countPixels (snapshot, component->getBounds(), tip), 4) << component->getBounds().toString();
    }

    EXPECT_EQ (knobs, 10 + 8);

    for (auto* box : { &editor->axisBox, &editor->randomiseParameterBox })
    {
        const auto area = box->getBounds();
        const juce::Colour fill (0xff001b36);

        // The edges are fill, not outline: the look draws no frame around the box.
        EXPECT_EQ (snapshot.getPixelAt (area.getX() + 4, area.getY()), fill) << area.toString();
        EXPECT_EQ (snapshot.getPixelAt (area.getX() + 4, area.getBottom() - 1), fill) << area.toString();
        EXPECT_EQ (snapshot.getPixelAt (area.getX(), area.getCentreY()), fill) << area.toString();
    }
}
