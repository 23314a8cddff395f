#include "editor/Panel.h"
#include "support/DisplayFixtures.h"
#include "support/HostRecorder.h"
#include "support/ProcessorTestUtilities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace
{
    using testing_utilities::HostRecorder;
    using testing_utilities::parameterValue;
    using testing_utilities::RepaintProbe;
    using testing_utilities::setParameter;
    using testing_utilities::solidFigure;

    const juce::Colour fieldColour { 0xff101b29 };
    const juce::Colour firstLineColour { 0xff152042 };
    const juce::Colour secondLineColour { 0xff243442 };

    // The editor's layout: the panel's design bounds 556 x 439 times width / 1024, the scale set first.
    void layOut (Panel& panel, int editorWidth)
    {
        const float a = (float) editorWidth / 1024.0f;
        panel.scale = a;
        panel.setBounds (0, 0, juce::roundToInt (556.0f * a), juce::roundToInt (439.0f * a));
    }

    class PanelTest : public ::testing::Test
    {
    protected:
        PanelTest()
        {
            for (int i = 0; i < Zombie::numFigures; ++i)
                panel.images.set (i, solidFigure (juce::Colour (figureColours[(size_t) i])).release());

            probe.setBounds (0, 0, 1024, 712);
            probe.addAndMakeVisible (panel);
            processor.setPopulation (3);
            processor.setPersonSelected (0);
            layOut (panel, 1024);
        }

        void place (int person, float x, float y)
        {
            juce::String xId, yId;
            processor.getAxisParameterIds (xId, yId);
            const auto prefix = "P" + juce::String (person) + "_";
            setParameter (processor, prefix + xId, x);
            setParameter (processor, prefix + yId, y);
        }

        juce::MouseEvent mouse (juce::Point<float> down, juce::Point<float> now)
        {
            return testing_utilities::leftButtonEvent (panel, down, now);
        }

        void click (juce::Point<float> at) { panel.mouseDown (mouse (at, at)); }

        void drag (juce::Point<float> from, juce::Point<float> by) { panel.mouseDrag (mouse (from, from + by)); }

        void paint() { panel.createComponentSnapshot (panel.getLocalBounds()); }

        Zombie& marker (int i) { return *panel.zombies[i]; }

        static constexpr std::array<juce::uint32, Zombie::numFigures> figureColours { 0xff3060c0, 0xffff0000,
                                                                                      0xff00ff00, 0xff0000ff };

        TollyvandrelAudioProcessor processor;
        RepaintProbe probe;
        Panel panel { &processor };
    };
} // namespace

TEST_F (PanelTest, GridOfAnEmptyPanel)
{
    processor.setPopulation (0);
    panel.resized();
    const auto image = panel.createComponentSnapshot (panel.getLocalBounds());
    ASSERT_EQ (image.getWidth(), 556);
    ASSERT_EQ (image.getHeight(), 439);

    // Seven lines each way at eighths of the size, alternating from the first colour; horizontal over vertical.
    const std::array<int, 7> columns { 69, 139, 208, 278, 347, 417, 486 };
    const std::array<int, 7> rows { 54, 109, 164, 219, 274, 329, 384 };
    auto lineAt = [] (const std::array<int, 7>& lines, int position)
    {
        for (size_t k = 0; k < lines.size(); ++k)
            if (lines[k] == position)
                return (int) k;

        return -1;
    };
    auto lineColour = [] (int k) { return k % 2 == 0 ? firstLineColour : secondLineColour; };

    int wrong = 0;

    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const int row = lineAt (rows, y);
            const int column = lineAt (columns, x);
            const auto expected = row >= 0 ? lineColour (row) : column >= 0 ? lineColour (column) : fieldColour;

            if (image.getPixelAt (x, y) != expected && ++wrong <= 5)
                ADD_FAILURE() << "pixel " << x << ", " << y << " is " << image.getPixelAt (x, y).toDisplayString (true)
                              << ", expected " << expected.toDisplayString (true);
        }
    }

    EXPECT_EQ (wrong, 0);
}

TEST_F (PanelTest, MarkersStandWhereTheAxisParametersPutThem)
{
    struct Case
    {
        int editorWidth, axis;
        float x, y; // the normalised values of the axis's x and y parameters
        juce::Rectangle<int> bounds;
    };

    const Case cases[] {
        { 1024, 0, 0.5f, 0.5f, { 248, 197, 61, 45 } },  // centre of 556 x 439
        { 1024, 0, 0.0f, 0.0f, { -30, 417, 61, 45 } },  // centre on the bottom-left corner
        { 1024, 0, 1.0f, 1.0f, { 526, -22, 61, 45 } },  // centre on the top-right corner
        { 1024, 0, 0.01f, 0.5f, { -24, 197, 61, 45 } }, // -24.44 truncates towards zero
        { 1024, 1, 0.25f, 0.75f, { 109, 87, 61, 45 } },
        { 1024, 2, 0.25f, 0.75f, { 109, 87, 61, 45 } },
        { 512, 0, 0.5f, 0.5f, { 124, 99, 30, 22 } }, // panel 278 x 220
        { 512, 2, 1.0f, 0.0f, { 263, 209, 30, 22 } },
        { 681, 0, 0.5f, 0.5f, { 165, 132, 40, 29 } }, // the default window: panel 370 x 292
    };

    const juce::String suffixes[] { "parPitchShift", "parDelayTime", "parPan" };

    for (const auto& c : cases)
    {
        setParameter (processor, "parAxis", (float) c.axis / 2.0f);
        ASSERT_EQ (processor.getAxis(), c.axis);

        // Every candidate parameter gets a value the axis does not name, so a wrong pick shows.
        for (const auto& suffix : suffixes)
            setParameter (processor, "P1_" + suffix, 0.9f);

        place (1, c.x, c.y);
        layOut (panel, c.editorWidth);
        panel.resized();

        EXPECT_EQ (marker (1).getBounds(), c.bounds)
            << "width " << c.editorWidth << ", axis " << c.axis << ", " << c.x << ", " << c.y;
        EXPECT_EQ (panel.zombieWidth, c.bounds.getWidth());
        EXPECT_EQ (panel.zombieHeight, c.bounds.getHeight());
    }
}

TEST_F (PanelTest, MarkersAtAndAboveThePopulationAreHidden)
{
    for (int population : { 0, 3, 59, 60 })
    {
        processor.setPopulation (population);
        panel.resized();

        for (int i = 0; i < Panel::numMarkers; ++i)
            EXPECT_EQ (marker (i).isVisible(), i < population) << "marker " << i << ", population " << population;
    }
}

// Small markers put the box's edges within the fading distance, so that the edges show.
TEST_F (PanelTest, NeighboursFadeByTheirSquaredDistanceWithinTheBox)
{
    struct Case
    {
        juce::Point<int> centre; // of the neighbour; the selected marker's centre is 105, 105
        float opacity;
    };

    const Case cases[] {
        { { 105, 105 }, 0.0f },   // on the selected centre: invisible
        { { 108, 109 }, 0.025f }, // 25 square pixels
        { { 80, 105 }, 0.625f },  // 20 pixels left of the selected left edge: the box's left edge is inside
        { { 79, 105 }, 1.0f },    // one more pixel is outside
        { { 105, 80 }, 0.625f },  // the top edge is inside
        { { 130, 105 }, 1.0f },   // the right edge is outside
        { { 105, 130 }, 1.0f },   // the bottom edge is outside
        { { 129, 129 }, 1.0f },   // inside, but 1152 square pixels away
    };

    processor.setPopulation (5);
    panel.resized();
    marker (0).setBounds (100, 100, 10, 10);
    marker (0).opacity = 0.3f; // the selected marker's own opacity is left alone

    for (const auto& c : cases)
    {
        marker (2).setBounds (c.centre.x - 5, c.centre.y - 5, 10, 10);
        paint();
        EXPECT_FLOAT_EQ (marker (2).opacity, c.opacity) << c.centre.toString();
    }

    EXPECT_FLOAT_EQ (marker (0).opacity, 0.3f);
}

TEST_F (PanelTest, OnlyMarkersWhoseOpacityChangesAreRepainted)
{
    processor.setPopulation (4);
    panel.resized();
    marker (0).setBounds (100, 100, 61, 45);
    marker (1).setBounds (110, 100, 61, 45); // fades
    marker (2).setBounds (400, 300, 61, 45); // far away
    marker (3).setBounds (400, 300, 61, 45);
    marker (3).opacity = 0.5f; // far away, but faded before: back to opaque
    probe.take();

    paint();
    auto requests = probe.take();
    std::sort (requests.begin(), requests.end(), [] (auto a, auto b) { return a.getX() < b.getX(); });
    EXPECT_EQ (requests, (std::vector<juce::Rectangle<int>> { marker (1).getBounds(), marker (3).getBounds() }));
    EXPECT_FLOAT_EQ (marker (1).opacity, 0.1f);
    EXPECT_FLOAT_EQ (marker (3).opacity, 1.0f);

    // Nothing moved: this paint asks for no further painting.
    paint();
    EXPECT_TRUE (probe.take().empty());
}

TEST_F (PanelTest, AnAnimationTickRepaintsOnlyTheSelectedMarker)
{
    panel.resized();
    panel.selectPerson (1);
    paint();
    probe.take();

    marker (1).timerCallback();
    EXPECT_EQ (probe.take(), (std::vector<juce::Rectangle<int>> { marker (1).getBounds() }));

    // The repaint it causes paints the panel within those bounds, where nothing else changed.
    paint();
    EXPECT_TRUE (probe.take().empty());
}

TEST_F (PanelTest, ClickSelectsTheNearestMarkerCentreUnderIt)
{
    struct Case
    {
        juce::Point<float> at;
        int selected; // -1: the selection stays with person 2
    };

    // Markers 0 and 1 overlap; their centres are 130, 122 and 140, 122.
    const Case cases[] {
        { { 138.0f, 122.0f }, 1 },  // nearer to 1
        { { 132.0f, 130.0f }, 0 },  // nearer to 0
        { { 135.0f, 122.0f }, 0 },  // equally near: the lower person
        { { 137.4f, 121.6f }, 1 },  // rounded to 137, 122 first
        { { 170.0f, 122.0f }, 1 },  // the last column of marker 1
        { { 171.0f, 122.0f }, -1 }, // its right edge misses
        { { 120.0f, 144.0f }, 0 },  // the last row of marker 0
        { { 120.0f, 145.0f }, -1 }, // its bottom edge misses
        { { 99.0f, 122.0f }, -1 },  // left of both
    };

    for (const auto& c : cases)
    {
        processor.setPopulation (3);
        processor.setPersonSelected (2);
        panel.resized();
        panel.selectPerson (2);
        marker (0).setBounds (100, 100, 61, 45);
        marker (1).setBounds (110, 100, 61, 45);
        marker (2).setBounds (300, 300, 61, 45);

        click (c.at);

        const int expected = c.selected >= 0 ? c.selected : 2;
        EXPECT_EQ (processor.getPersonSelected(), expected) << c.at.toString();
        EXPECT_EQ (panel.dragStart, marker (expected).getBounds().getCentre()) << c.at.toString();

        for (int i = 0; i < 3; ++i)
        {
            // The clicked marker animates at once; the one selected before goes on until the editor's poll.
            const bool animated = i == 2 || i == c.selected;
            EXPECT_EQ (marker (i).selected, animated) << c.at.toString() << ", marker " << i;
            EXPECT_EQ (marker (i).isTimerRunning(), animated) << c.at.toString() << ", marker " << i;

            if (animated)
            {
                EXPECT_EQ (marker (i).getTimerInterval(), Zombie::framePeriodMs);
            }
        }

        if (c.selected >= 0)
            panel.selectPerson (2); // back to one selected marker for the next case
    }
}

TEST_F (PanelTest, ClicksSelectNothingWithoutAPopulation)
{
    processor.setPopulation (0);
    processor.setPersonSelected (0);
    panel.resized();
    marker (1).setBounds (100, 100, 61, 45); // hidden, but where the click lands

    click ({ 130.0f, 122.0f });
    EXPECT_EQ (processor.getPersonSelected(), 0);
    EXPECT_FALSE (marker (1).selected);
}

TEST_F (PanelTest, DragBeyondTheFieldWritesTheEdgeValuesXFirst)
{
    struct Case
    {
        int axis;
        const char *xSuffix, *ySuffix;
        juce::Point<float> by;
        float x, y;
    };

    // An odd marker width lets the centre reach columns 0 to W - 1 and rows 0 to H - 1.
    const Case cases[] {
        { 0, "parPan", "parPitchShift", { -5000.0f, -5000.0f }, 0.0f, 1.0f },
        { 1, "parPan", "parDelayTime", { -5000.0f, -5000.0f }, 0.0f, 1.0f },
        { 2, "parDelayTime", "parPitchShift", { -5000.0f, -5000.0f }, 0.0f, 1.0f },
        { 0, "parPan", "parPitchShift", { 5000.0f, 5000.0f }, 555.0f / 556.0f, 1.0f - 438.0f / 439.0f },
    };

    for (const auto& c : cases)
    {
        setParameter (processor, "parAxis", (float) c.axis / 2.0f);
        processor.setPersonSelected (2);
        place (2, 0.5f, 0.5f);
        panel.resized();

        const auto centre = marker (2).getBounds().getCentre().toFloat();
        click (centre);
        HostRecorder host (processor);
        drag (centre, c.by);

        const auto xId = juce::String ("P2_") + c.xSuffix;
        const auto yId = juce::String ("P2_") + c.ySuffix;
        const std::vector<std::pair<juce::String, float>> expected { { xId, c.x }, { yId, c.y } };
        EXPECT_EQ (host.changes(), expected) << "axis " << c.axis;
        EXPECT_EQ (parameterValue (processor, xId), c.x);
        EXPECT_EQ (parameterValue (processor, yId), c.y);
        EXPECT_EQ (marker (2).getBounds().getCentre(), juce::Point<int> (c.x == 0.0f ? 0 : 555, c.y == 1.0f ? 0 : 438));
    }
}

TEST_F (PanelTest, TheEngineHearsADrag)
{
    place (2, 0.5f, 0.5f);
    processor.setPersonSelected (2);
    panel.resized();
    const auto centre = marker (2).getBounds().getCentre().toFloat();
    click (centre);
    drag (centre, { -5000.0f, -5000.0f });

    TollyvandrelAudioProcessor reference;
    setParameter (reference, "P2_parPan", 0.0f);
    setParameter (reference, "P2_parPitchShift", 1.0f);

    const auto& person = processor.persons[2];
    EXPECT_EQ (person.panLeft.load(), 1.0f);
    EXPECT_EQ (person.panRight.load(), 0.0f);
    EXPECT_EQ (person.shift.step.load(), reference.persons[2].shift.step.load());
    EXPECT_NE (person.shift.step.load(), 0.0f);
}

TEST_F (PanelTest, ReselectionResumesTheAnimationWhereItStopped)
{
    panel.resized();
    panel.selectPerson (1);

    for (int tick = 0; tick < 5; ++tick)
        marker (1).timerCallback();

    panel.selectPerson (0);
    EXPECT_FALSE (marker (1).selected);
    EXPECT_FALSE (marker (1).isTimerRunning());
    marker (1).timerCallback(); // a late tick of a deselected marker moves nothing

    panel.selectPerson (1);
    EXPECT_FALSE (marker (0).selected);
    EXPECT_TRUE (marker (1).isTimerRunning());
    EXPECT_EQ (marker (1).frame, 5);
    EXPECT_EQ (marker (1).createComponentSnapshot (marker (1).getLocalBounds()).getPixelAt (30, 22),
               juce::Colour (figureColours[(size_t) marker (1).frameTable[5]]));

    marker (1).timerCallback();
    EXPECT_EQ (marker (1).frame, 6);
}

// "parPersonSelected" reaches 60, which names no marker: no fade, no drag, no marker out of range.
TEST_F (PanelTest, ASelectionWithoutAMarkerIsNoSelection)
{
    processor.setPopulation (60);
    processor.setPersonSelected (3);
    panel.resized();
    panel.selectPerson (3);
    marker (3).setBounds (100, 100, 61, 45);
    marker (4).setBounds (100, 100, 61, 45);
    paint();
    ASSERT_FLOAT_EQ (marker (4).opacity, 0.0f);

    processor.setPersonSelected (60);
    ASSERT_EQ (processor.getPersonSelected(), 60);
    paint();
    EXPECT_FLOAT_EQ (marker (4).opacity, 1.0f);

    panel.selectPerson (60);
    panel.selectPerson (-1);
    EXPECT_TRUE (marker (3).selected);

    const auto before = panel.dragStart;
    const auto bounds = marker (59).getBounds();
    HostRecorder host (processor);
    click ({ 600.0f, 500.0f }); // on no marker
    drag ({ 600.0f, 500.0f }, { -50.0f, 20.0f });

    EXPECT_TRUE (host.changes().empty());
    EXPECT_EQ (panel.dragStart, before);
    EXPECT_EQ (marker (59).getBounds(), bounds);
    EXPECT_EQ (processor.getPersonSelected(), 60);
}

TEST_F (PanelTest, MarkersGoBeforeTheFiguresTheyDraw)
{
    struct Figure : juce::DrawablePath
    {
        explicit Figure (int& children, const juce::Component& owner)
            : childrenLeft (children)
            , panel (owner)
        {
        }
        ~Figure() override { childrenLeft = panel.getNumChildComponents(); }

        int& childrenLeft;
        const juce::Component& panel;
    };

    int childrenLeft = -1;
    auto doomed = std::make_unique<Panel> (&processor);
    doomed->images.set (0, new Figure (childrenLeft, *doomed));
    ASSERT_EQ (doomed->getNumChildComponents(), Panel::numMarkers);

    doomed.reset();
    EXPECT_EQ (childrenLeft, 0);
}

TEST (PanelFigures, TheFourFiguresDecodeAndFillTheirMarkers)
{
    TollyvandrelAudioProcessor processor;
    Panel panel (&processor);
    ASSERT_EQ (panel.images.size(), Zombie::numFigures);

    for (auto* figure : panel.images)
    {
        ASSERT_NE (figure, nullptr);

        // The whole 60 x 44 view box, so that a stretched figure keeps its place within the marker.
        EXPECT_EQ (figure->getDrawableBounds(), juce::Rectangle<float> (0.0f, 0.0f, 60.0f, 44.0f));
    }

    auto& marker = *panel.zombies[0];
    marker.setBounds (0, 0, 61, 45);
    marker.selected = true;
    marker.createComponentSnapshot (marker.getLocalBounds());
    auto* pose = panel.images[marker.frameTable[(size_t) marker.frame]];
    EXPECT_EQ (pose->getDrawableBounds().transformedBy (pose->getTransform()),
               juce::Rectangle<float> (0.0f, 0.0f, 61.0f, 45.0f));
}
