// The editor's sizing rules and the scaled layout of every control.

#include "support/EditorTestUtilities.h"
#include "support/ProcessorTestUtilities.h"

#include <gtest/gtest.h>

#include <vector>

using namespace testing_utilities;

namespace
{
    using Editor = TollyvandrelAudioProcessorEditor;

    // A rectangle in the 1024 by 712 design space; half-pixel values such as 942.5 are kept so
    // that rounding is exercised.
    struct Design
    {
        float x, y, width, height;
    };

    // A control paired with its design bounds and a name for failure messages.
    struct Placed
    {
        const char* name;
        juce::Component* control;
        Design design;
    };

    // Every control but the person knobs, with its place in the 1024 x 712 design space.
    std::vector<Placed> controlsOf (Editor& e)
    {
        // Built from a live editor, so each entry points at that editor's own control.
        return {
            { "populationLabel", &e.populationLabel, { 17, 488, 48, 28 } },
            { "personSelectedLabel", &e.personSelectedLabel, { 706, 66, 48, 28 } },
            { "programNameLabel", &e.programNameLabel, { 160, 666, 300, 28 } },
            { "wetSlider", &e.wetSlider, { 942.5f, 526.5f, 53, 53 } },
            { "drySlider", &e.drySlider, { 839.5f, 526.5f, 53, 53 } },
            { "randLowerSlider", &e.randLowerSlider, { 322.5f, 565.5f, 43, 43 } },
            { "randUpperSlider", &e.randUpperSlider, { 394.5f, 565.5f, 43, 43 } },
            { "spreadSlider", &e.spreadSlider, { 512.5f, 526.5f, 53, 53 } },
            { "pitchAllSlider", &e.pitchAllSlider, { 621.5f, 526.5f, 53, 53 } },
            { "reverbWetSlider", &e.reverbWetSlider, { 871.5f, 80.5f, 53, 53 } },
            { "reverbSizeSlider", &e.reverbSizeSlider, { 942.5f, 80.5f, 53, 53 } },
            { "reverbLowCutSlider", &e.reverbLowCutSlider, { 871.5f, 224.5f, 53, 53 } },
            { "reverbHighCutSlider", &e.reverbHighCutSlider, { 942.5f, 224.5f, 53, 53 } },
            { "soloButton", &e.soloButton, { 649, 66, 48, 28 } },
            { "activeButton", &e.activeButton, { 738, 545, 32, 16 } },
            { "bassCutButton", &e.bassCutButton, { 786, 545, 32, 16 } },
            { "clipLed", &e.clipLed, { 909, 543, 20, 20 } },
            { "randomiseButton", &e.randomiseButton, { 161, 560, 104, 28 } },
            { "programButton", &e.programButton, { 13, 666, 70, 28 } },
            { "randomiseScopeButton", &e.randomiseScopeButton, { 25, 560, 120, 28 } },
            { "nextPersonButton", &e.nextPersonButton, { 793, 66, 28, 28 } },
            { "previousPersonButton", &e.previousPersonButton, { 761, 66, 28, 28 } },
            { "addPersonButton", &e.addPersonButton, { 104, 488, 28, 28 } },
            { "removePersonButton", &e.removePersonButton, { 73, 488, 28, 28 } },
            { "previousProgramButton", &e.previousProgramButton, { 90, 666, 28, 28 } },
            { "nextProgramButton", &e.nextProgramButton, { 122, 666, 28, 28 } },
            { "axisBox", &e.axisBox, { 156, 487, 298, 28 } },
            { "randomiseParameterBox", &e.randomiseParameterBox, { 25, 592, 240, 28 } },
            { "panel", e.panel.get(), { 6, 6, 556, 439 } },
        };
    }

    // The design bounds of the eight person knobs, indexed by knob slot.
    const Design personKnobDesign[8] = {
        { 604.5f, 139.5f, 53, 53 }, { 692.5f, 139.5f, 53, 53 }, { 764.5f, 139.5f, 53, 53 }, { 604.5f, 251.5f, 53, 53 },
        { 692.5f, 251.5f, 53, 53 }, { 764.5f, 251.5f, 53, 53 }, { 604.5f, 361.5f, 53, 53 }, { 708.5f, 361.5f, 53, 53 },
    };

    // Scales by width / 1024 and rounds each of x, y, width and height on its own with roundToInt.
    // For example, the wet slider's width of 53 at width 512 gives 26.5, which rounds to 26;
    // halves go to the even neighbour, as HalvesRoundToTheEvenNeighbour pins.
    juce::Rectangle<int> scaled (const Design& d, int width)
    {
        const float a = (float) width / 1024.0f;
        return { juce::roundToInt (d.x * a), juce::roundToInt (d.y * a), juce::roundToInt (d.width * a),
                 juce::roundToInt (d.height * a) };
    }

    // The width that sizing from a height gives: the background's ratio as a float, truncated.
    int widthFor (int height) { return (int) ((float) height * (1024.0f / 712.0f)); }

    // The processor outlives each editor a test builds, so the stored uiHeight can be set before
    // construction and read after it.
    class EditorLayout : public ::testing::Test
    {
    protected:
        TollyvandrelAudioProcessor processor;
    };
} // namespace

TEST_F (EditorLayout, EveryControlSitsAtItsScaledDesignBounds)
{
    Editor editor (processor);

    // 681 and 719 are the default and a typical stored size; their scales have no short binary form.
    const int widths[] = { 512, 681, 719, 1024 };
    // Each height pairs with the width at the same index, keeping close to the 1024:712 ratio.
    const int heights[] = { 356, 474, 500, 712 };

    for (int i = 0; i < 4; ++i)
    {
        editor.setSize (widths[i], heights[i]);
        ASSERT_EQ (editor.getWidth(), widths[i]);

        for (const auto& c : controlsOf (editor))
            EXPECT_EQ (c.control->getBounds(), scaled (c.design, widths[i])) << c.name << " at width " << widths[i];

        // The panel's scale must be exactly width / 1024 as a float, the same factor the layout
        // rounds from.
        EXPECT_EQ (editor.panel->scale, (float) widths[i] / 1024.0f);
    }
}

TEST_F (EditorLayout, HalvesRoundToTheEvenNeighbour)
{
    Editor editor (processor);

    editor.setSize (1024, 712);
    // At scale 1 only the halves round: 942.5 and 526.5 go down to 942 and 526, 871.5 goes up to
    // 872 and 80.5 down to 80.
    EXPECT_EQ (editor.wetSlider.getBounds(), juce::Rectangle<int> (942, 526, 53, 53));
    EXPECT_EQ (editor.reverbWetSlider.getBounds(), juce::Rectangle<int> (872, 80, 53, 53));

    editor.setSize (512, 356);
    EXPECT_EQ (editor.wetSlider.getWidth(), 26);
    // At half size the panel's 556 by 439 becomes 278 by 219.5, which rounds up to 220, and its 6,
    // 6 origin becomes 3, 3.
    EXPECT_EQ (editor.panel->getBounds(), juce::Rectangle<int> (3, 3, 278, 220));
}

// There are 60 knob groups, and before anything is shown none is visible or placed.
TEST_F (EditorLayout, OnlyTheShownPersonsKnobsArePlaced)
{
    Editor editor (processor);
    ASSERT_EQ (editor.personKnobs.size(), 60);

    // No person is shown yet: no knob is visible or placed.
    for (auto* group : editor.personKnobs)
        for (auto& knob : group->knobs)
        {
            EXPECT_FALSE (knob.isVisible());
            EXPECT_TRUE (knob.getBounds().isEmpty());
        }

    // Set directly, in place of what a poll would have shown.
    editor.lastPersonSelected = 7;
    editor.showPersonKnobs();

    for (const int width : { 512, 681, 719, 1024 })
    {
        // The height is derived from the width by the design ratio and truncated.
        editor.setSize (width, (int) (width / (1024.0f / 712.0f)));

        for (int slot = 0; slot < 8; ++slot)
        {
            EXPECT_TRUE (editor.personKnobs[7]->knobs[slot].isVisible());
            EXPECT_EQ (editor.personKnobs[7]->knobs[slot].getBounds(), scaled (personKnobDesign[slot], width))
                << "slot " << slot << " at width " << width;
        }
    }

    // Switching to another person leaves the previous group hidden at its last place.
    const auto lastPlace = editor.personKnobs[7]->knobs[0].getBounds();
    // Group 59 is the highest index with a group.
    editor.lastPersonSelected = 59;
    editor.showPersonKnobs();
    editor.setSize (681, 474);

    EXPECT_FALSE (editor.personKnobs[7]->knobs[0].isVisible());
    // The hidden group 7 was not relaid at width 681; it keeps the bounds from the last width of
    // the loop, 1024.
    EXPECT_EQ (editor.personKnobs[7]->knobs[0].getBounds(), lastPlace);
    EXPECT_EQ (editor.personKnobs[59]->knobs[6].getBounds(), scaled (personKnobDesign[6], 681));

    // An index without a group hides and places nothing.
    editor.lastPersonSelected = 60;
    editor.showPersonKnobs();
    editor.setSize (512, 356);

    for (auto* group : editor.personKnobs)
        for (auto& knob : group->knobs)
            EXPECT_FALSE (knob.isVisible());
    // Group 59 still has its width-681 place, showing that the resize to 512 placed nothing.
    EXPECT_EQ (editor.personKnobs[59]->knobs[6].getBounds(), scaled (personKnobDesign[6], 681));
}

// The editor's first size comes from processor.uiHeight: a positive height sets the height, and
// the width follows by the ratio with no resize limits applied. Zero or a negative value gives the
// default size, and heights over 2848 are capped there.
TEST_F (EditorLayout, InitialSizeComesFromTheStoredHeight)
{
    struct Case
    {
        int stored, width, height;
    };

    const Case cases[] = {
        { 0, 681, 474 },                   // a fresh instance: two thirds of the design size
        { 712, 1024, 712 },                //
        { 356, 512, 356 },                 //
        { 500, 719, 500 },                 //
        { 800, 1150, 800 },                // past the resize limits: the first size bypasses them
        { 300, widthFor (300), 300 },      //
        { -40, 681, 474 },                 // nothing sensible stored
        { 2848, widthFor (2848), 2848 },   // four design heights, the largest window sized from a height
        { 100000, widthFor (2848), 2848 }, //
    };

    for (const auto& c : cases)
    {
        // Set before construction, the way a restored state would leave it.
        processor.uiHeight = c.stored;
        Editor editor (processor);

        EXPECT_EQ (editor.getWidth(), c.width) << c.stored;
        EXPECT_EQ (editor.getHeight(), c.height) << c.stored;
        EXPECT_EQ (processor.uiHeight, c.stored) << "the hidden editor's layouts store nothing";
    }

    // 2848 is four design heights, and 2848 × 1024 / 712 comes out at exactly 4096.
    EXPECT_EQ (widthFor (2848), 4096);
}

// User and host resizes go through the constrainer, which holds the design ratio between half the
// design size and the full design size.
TEST_F (EditorLayout, UserAndHostResizesKeepTheLimitsAndTheAspectRatio)
{
    Editor editor (processor);
    auto* constrainer = editor.getConstrainer();
    ASSERT_NE (constrainer, nullptr);

    EXPECT_EQ (editor.aspectRatio, 1024.0f / 712.0f);
    EXPECT_EQ (constrainer->getFixedAspectRatio(), (double) (1024.0f / 712.0f));
    EXPECT_EQ (constrainer->getMinimumWidth(), 512);
    EXPECT_EQ (constrainer->getMinimumHeight(), 356);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1024);
    EXPECT_EQ (constrainer->getMaximumHeight(), 712);
    EXPECT_TRUE (editor.isResizable());

    // An oversized request is clamped to the maximum of 1024 by 712.
    editor.setBoundsConstrained ({ 0, 0, 3000, 3000 });
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (0, 0, 1024, 712));

    // An undersized request is raised to the minimum height of 356; the width derived from the
    // ratio may land one pixel off 512.
    editor.setBoundsConstrained ({ 0, 0, 100, 50 });
    EXPECT_EQ (editor.getHeight(), 356);
    EXPECT_NEAR (editor.getWidth(), 512, 1);

    // The corner resizer sits in the bottom-right corner, above every control.
    auto* corner = dynamic_cast<juce::ResizableCornerComponent*> (editor.getChildren().getLast());
    ASSERT_NE (corner, nullptr);
    EXPECT_EQ (corner->getRight(), editor.getWidth());
    EXPECT_EQ (corner->getBottom(), editor.getHeight());
}

// Resizes of a hidden editor leave uiHeight alone; the new height is stored only while the editor
// is visible.
TEST_F (EditorLayout, HeightIsStoredOnlyWhileTheWindowIsVisible)
{
    processor.uiHeight = 500;
    Editor editor (processor);

    editor.setSize (512, 356);
    EXPECT_EQ (processor.uiHeight, 500);

    editor.setVisible (true);
    editor.setSize (1024, 712);
    EXPECT_EQ (processor.uiHeight, 712);

    editor.setVisible (false);
    editor.setSize (681, 474);
    EXPECT_EQ (processor.uiHeight, 712);

    // The stored height travels with the state and opens the next window at that size.
    Editor next (processor);
    EXPECT_EQ (next.getHeight(), 712);
}
