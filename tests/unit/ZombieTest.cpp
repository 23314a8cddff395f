/*
 * Tests for the Zombie marker: each fixture hands a Zombie of 61 x 45 an array of four
 * solid-colour figures and reads back component snapshots, naming the drawn figure by the colour
 * of its centre pixel. Tests cover opacity when unselected, the pose sequence that timerCallback
 * steps through when selected, per-marker stretching of shared figures, and empty figure slots.
 */
#include "editor/Zombie.h"
#include "support/DisplayFixtures.h"
#include "support/ImageChecks.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
    using testing_utilities::boundsOfPixels;
    using testing_utilities::closeColours;
    using testing_utilities::solidFigure;

    // Index 0 is the idle figure; each figure has its own colour so one sampled pixel tells them
    // apart.
    const juce::Colour idleColour { 0xff3060c0 };
    const std::array<juce::Colour, Zombie::numFigures> figureColours { idleColour, juce::Colour (0xffff0000),
                                                                       juce::Colour (0xff00ff00),
                                                                       juce::Colour (0xff0000ff) };

    // The poses a selected marker shows, step by step.
    constexpr std::array<int, Zombie::numFrames> expectedPoses { 1, 1, 2, 2, 3, 3, 2, 2, 1, 1, 2, 3, 2, 1, 2, 3,
                                                                 3, 2, 2, 3, 3, 3, 2, 1, 1, 1, 2, 2, 3, 3, 2, 1 };

    // Premultiplied pixels and anti-aliased edges round the colour channels by a step or two.
    bool nearlyEqual (juce::Colour a, juce::Colour b) { return closeColours (a, b, 2); }

    class ZombieTest : public ::testing::Test
    {
    protected:
        ZombieTest()
        {
            for (size_t i = 0; i < figures.size(); ++i)
            {
                // owned keeps the drawables alive, while figures holds the raw pointers the Zombie
                // draws from and that tests may set to null.
                owned[i] = solidFigure (figureColours[i]);
                figures[i] = owned[i].get();
            }

            // With 61 x 45 bounds, (30, 22) is the centre pixel that the tests sample.
            zombie.setBounds (0, 0, 61, 45);
        }

        juce::Image snapshot() { return zombie.createComponentSnapshot (zombie.getLocalBounds()); }

        // The figure a snapshot shows, by its colour; -1 when nothing was drawn.
        int shownFigure()
        {
            const auto pixel = snapshot().getPixelAt (30, 22);

            if (pixel.getAlpha() == 0)
                return -1;

            for (int i = 0; i < Zombie::numFigures; ++i)
                if (nearlyEqual (pixel, figureColours[(size_t) i]))
                    return i;

            // -2 means something was drawn that matches no figure, kept apart from -1 so a failure
            // shows which case happened.
            return -2;
        }

        std::array<std::unique_ptr<juce::Drawable>, Zombie::numFigures> owned;
        std::array<juce::Drawable*, Zombie::numFigures> figures {};
        // Declared after figures so the array exists before the Zombie takes its data pointer; its
        // entries are filled in the constructor body afterwards.
        Zombie zombie { figures.data() };
    };

    bool drewNothing (const juce::Image& image)
    {
        // No pixel with any alpha gives empty bounds, meaning the snapshot is fully transparent.
        return boundsOfPixels (image, [] (juce::Colour c) { return c.getAlpha() != 0; }).isEmpty();
    }
} // namespace

TEST_F (ZombieTest, UnselectedDrawsTheIdleFigureAtItsOpacity)
{
    for (float opacity : { 1.0f, 0.5f, 0.25f })
    {
        zombie.opacity = opacity;
        const auto pixel = snapshot().getPixelAt (30, 22);
        EXPECT_TRUE (nearlyEqual (pixel, idleColour.withMultipliedAlpha (opacity))) << opacity;
    }

    zombie.opacity = 0.0f;
    EXPECT_TRUE (drewNothing (snapshot()));
}

TEST_F (ZombieTest, SelectedDrawsItsPoseFullyOpaqueWhateverItsOpacity)
{
    zombie.selected = true;

    for (float opacity : { 0.0f, 0.3f, 1.0f })
    {
        zombie.opacity = opacity;
        const auto pixel = snapshot().getPixelAt (30, 22);
        // Compared exactly, since a fully opaque figure suffers no alpha rounding.
        EXPECT_EQ (pixel, figureColours[1]) << opacity;
    }
}

TEST_F (ZombieTest, TicksStepThroughThePosesAndThirtyTwoReturnTheFrame)
{
    zombie.selected = true;
    zombie.frame = 7;

    for (int tick = 1; tick <= Zombie::numFrames; ++tick)
    {
        zombie.timerCallback();
        // Starting at frame 7, tick 1 gives step 8 and tick 25 gives 32 % 32 = 0, so tick 32 lands
        // back on 7.
        const int step = (7 + tick) % Zombie::numFrames;
        ASSERT_EQ (zombie.frame, step);
        EXPECT_EQ (shownFigure(), expectedPoses[(size_t) step]) << "step " << step;
    }

    EXPECT_EQ (zombie.frame, 7);
}

TEST_F (ZombieTest, AnUnselectedMarkerKeepsItsFrame)
{
    zombie.frame = 9;
    zombie.timerCallback();
    EXPECT_EQ (zombie.frame, 9);
    // Frame 9 would be pose 2 if selected; unselected still shows the idle figure.
    EXPECT_EQ (shownFigure(), 0);
}

TEST_F (ZombieTest, FiguresAreStretchedToEachMarkersOwnSize)
{
    Zombie small { figures.data() };
    small.setBounds (0, 0, 30, 22);

    // The full-size marker is drawn again after the small one, so a shared figure left at the
    // small size would fail.
    for (auto* marker : { &zombie, &small, &zombie })
    {
        marker->createComponentSnapshot (marker->getLocalBounds());
        const auto drawn = figures[0]->getDrawableBounds().transformedBy (figures[0]->getTransform());
        EXPECT_EQ (drawn, marker->getLocalBounds().toFloat());
    }

    const auto image = snapshot();
    // Opposite corners in the idle colour show the figure fills the whole marker.
    EXPECT_TRUE (nearlyEqual (image.getPixelAt (0, 0), idleColour));
    EXPECT_TRUE (nearlyEqual (image.getPixelAt (60, 44), idleColour));
}

TEST_F (ZombieTest, MissingFiguresDrawNothing)
{
    figures[0] = nullptr;
    EXPECT_TRUE (drewNothing (snapshot()));

    zombie.selected = true;
    EXPECT_TRUE (drewNothing (snapshot()));

    figures[0] = owned[0].get();
    // Clearing only the selected pose's slot must also draw nothing.
    figures[1] = nullptr;
    EXPECT_TRUE (drewNothing (snapshot()));
}
