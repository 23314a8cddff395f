// The knob pointer: bar, tip and shadows where the geometry puts them, and nothing else.

#include "editor/RotaryTick.h"
#include "support/ImageChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
    using testing_utilities::imageFilledWith;

    const juce::Colour goldenrod (0xffdaa520);

    // A knob set up as the editor sets up its own: rotary, no text box, default rotary range, this look.
    struct Knob
    {
        explicit Knob (juce::LookAndFeel& look, int width, int height, double position)
        {
            slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
            slider.setRange (0.0, 1.0);
            slider.setValue (position, juce::dontSendNotification);
            slider.setLookAndFeel (&look);
            slider.setBounds (0, 0, width, height);
        }

        ~Knob() { slider.setLookAndFeel (nullptr); }

        juce::Image paint()
        {
            auto image = imageFilledWith (slider.getWidth(), slider.getHeight());
            juce::Graphics g (image);
            slider.paintEntireComponent (g, false);
            return image;
        }

        juce::Slider slider;
    };

    struct RotaryLook
    {
        RotaryLook() { look.setColour (juce::Slider::thumbColourId, goldenrod); }
        RotaryTick look;
    };

    // The pointer's geometry, stated in its own frame: the bar and tip as rectangles, the shadows as the bar
    // moved down and to the right on screen. A pixel is classified only when it lies wholly inside or wholly
    // outside each shape; pixels on an edge are anti-aliased and left alone.
    struct PointerModel
    {
        PointerModel (int width, int height, float position)
        {
            const auto pi = juce::MathConstants<float>::pi;
            size = (float) std::min (width, height);
            centre = { (float) width * 0.5f, (float) height * 0.5f };
            angle = 1.2f * pi + position * 1.6f * pi;
            bar = juce::Rectangle<float>::leftTopRightBottom (-0.0625f * size, -0.5f * size, 0.0625f * size,
                                                              -0.15f * size);
            tip = juce::Rectangle<float>::leftTopRightBottom (-0.0375f * size, -0.475f * size, 0.0375f * size,
                                                              -0.375f * size);
            // Half the extent of a pixel square seen in the rotated frame, with a hair for the renderer's
            // sub-pixel grid.
            halfPixel = 0.5f * (std::abs (std::cos (angle)) + std::abs (std::sin (angle))) + 0.02f;
            nearShadow = 0.025f * size;
            farShadow = 0.05f * size;
        }

        // A point on screen in the pointer's frame, with the shapes moved by the given shadow offset.
        juce::Point<float> inFrame (juce::Point<float> onScreen, float offset) const
        {
            const auto q = onScreen - centre - juce::Point (offset, offset);
            const auto c = std::cos (angle), s = std::sin (angle);
            return { c * q.x + s * q.y, -s * q.x + c * q.y };
        }

        // The centre of pixel (x, y).
        juce::Point<float> inFrame (int x, int y, float offset) const
        {
            return inFrame ({ (float) x + 0.5f, (float) y + 0.5f }, offset);
        }

        static bool inside (juce::Rectangle<float> r, juce::Point<float> p, float margin)
        {
            return r.reduced (margin).contains (p);
        }

        static bool outside (juce::Rectangle<float> r, juce::Point<float> p, float margin)
        {
            return ! r.expanded (margin).contains (p);
        }

        // The share of a pixel that the bar moved by the given shadow offset covers: exactly 0 when the pixel
        // lies wholly outside it, else estimated on a 16 x 16 grid of samples.
        float shadowCoverage (int x, int y, float offset) const
        {
            if (outside (bar, inFrame (x, y, offset), halfPixel))
                return 0.0f;

            constexpr int grid = 16;
            int covered = 0;

            for (int j = 0; j < grid; ++j)
                for (int i = 0; i < grid; ++i)
                {
                    const juce::Point sample ((float) x + ((float) i + 0.5f) / grid,
                                              (float) y + ((float) j + 0.5f) / grid);
                    covered += bar.contains (inFrame (sample, offset)) ? 1 : 0;
                }

            return (float) covered / (float) (grid * grid);
        }

        float size;
        juce::Point<float> centre;
        float angle;
        juce::Rectangle<float> bar, tip;
        float halfPixel, nearShadow, farShadow;
    };

    struct PointerCase
    {
        int width, height;
        float position;
    };

    void PrintTo (const PointerCase& c, std::ostream* os)
    {
        *os << c.width << " x " << c.height << " at " << c.position;
    }

    class PointerPixels : public ::testing::TestWithParam<PointerCase>
    {
    };

    TEST_P (PointerPixels, BarTipAndShadowsLieWhereTheGeometryPutsThemAndNothingElseIsDrawn)
    {
        const auto [width, height, position] = GetParam();
        RotaryLook rotary;
        Knob knob (rotary.look, width, height, position);
        knob.slider.setColour (juce::Slider::thumbColourId, juce::Colours::red); // must play no part
        const auto image = knob.paint();

        const PointerModel model (width, height, position);
        const auto m = model.halfPixel;
        int tipPixels = 0, barPixels = 0, emptyPixels = 0, shadowPixels = 0;

        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                SCOPED_TRACE (testing::Message() << "pixel " << x << ", " << y);
                const auto pixel = image.getPixelAt (x, y);
                const auto p = model.inFrame (x, y, 0.0f);

                // The tip's corners are rounded by one pixel.
                if (PointerModel::inside (model.tip, p, std::max (m, 1.05f)))
                {
                    EXPECT_EQ (pixel.getARGB(), goldenrod.getARGB());
                    ++tipPixels;
                }
                else if (PointerModel::inside (model.bar, p, m) && PointerModel::outside (model.tip, p, m))
                {
                    EXPECT_EQ (pixel.getARGB(), 0xff000000u);
                    ++barPixels;
                }
                else if (PointerModel::outside (model.bar, p, m))
                {
                    // Off the bar only the shadows show: black, the near one at 0.2 and the far one at 0.15
                    // of the share of the pixel they cover.
                    const auto near = model.shadowCoverage (x, y, model.nearShadow);
                    const auto far = model.shadowCoverage (x, y, model.farShadow);

                    if (near == 0.0f && far == 0.0f)
                    {
                        EXPECT_EQ (pixel.getARGB(), 0u);
                        ++emptyPixels;
                        continue;
                    }

                    const auto expected = 255.0f * (1.0f - (1.0f - 0.2f * near) * (1.0f - 0.15f * far));
                    // Partly covered pixels get the renderer's estimate of their coverage.
                    const auto wholePixels = (near == 0.0f || near == 1.0f) && (far == 0.0f || far == 1.0f);
                    EXPECT_NEAR (pixel.getAlpha(), expected, wholePixels ? 2.0f : 6.0f);

                    if (pixel.getAlpha() > 0)
                    {
                        EXPECT_EQ (pixel.getARGB() & 0x00ffffffu, 0u) << "shadows are black";
                    }

                    if (expected > 30.0f)
                        ++shadowPixels;
                }
            }

        EXPECT_GT (tipPixels, 0);
        EXPECT_GT (barPixels, 0);
        EXPECT_GT (emptyPixels, 0);
        EXPECT_GT (shadowPixels, 0);
    }

    INSTANTIATE_TEST_SUITE_P (Knobs, PointerPixels,
                              ::testing::Values (PointerCase { 53, 53, 0.0f }, PointerCase { 53, 53, 0.5f },
                                                 PointerCase { 53, 53, 1.0f }, PointerCase { 43, 43, 0.0f },
                                                 PointerCase { 43, 43, 0.5f }, PointerCase { 43, 43, 0.75f },
                                                 PointerCase { 80, 53, 0.5f }, PointerCase { 80, 53, 0.25f },
                                                 PointerCase { 53, 80, 1.0f }));

    TEST (RotaryTick, StraightUpAtMidTravelTheBarAndTipSitOnTheVerticalThroughTheCentre)
    {
        RotaryLook rotary;
        Knob knob (rotary.look, 53, 53, 0.5);
        const auto image = knob.paint();

        // Bar from x 23.19 to 29.81 and from the rim down to 7.95 pixels from the centre (y 18.55); the tip
        // from x 24.51 to 28.49 and y 1.33 to 6.63; the far shadow ends 2.65 pixels lower and further right.
        for (int y = 2; y <= 5; ++y)
            for (int x = 25; x <= 27; ++x)
                EXPECT_EQ (image.getPixelAt (x, y).getARGB(), goldenrod.getARGB()) << x << ", " << y;

        for (int x = 24; x <= 28; ++x)
        {
            EXPECT_EQ (image.getPixelAt (x, 0).getARGB(), 0xff000000u) << "the bar reaches the rim";

            for (int y = 7; y <= 17; ++y)
                EXPECT_EQ (image.getPixelAt (x, y).getARGB(), 0xff000000u) << x << ", " << y;
        }

        EXPECT_NEAR (image.getPixelAt (30, 10).getAlpha(), 81.6f, 2.0f) << "both shadows";
        EXPECT_NEAR (image.getPixelAt (28, 20).getAlpha(), 38.25f, 2.0f) << "the far shadow alone";
        EXPECT_EQ (image.getPixelAt (22, 10).getARGB(), 0u) << "nothing left of the bar";
        EXPECT_EQ (image.getPixelAt (26, 26).getARGB(), 0u) << "nothing at the centre";
        EXPECT_EQ (image.getPixelAt (26, 40).getARGB(), 0u) << "no knob body";
    }

    TEST (RotaryTick, EndsOfTravelPointDownToEitherSideSymmetricallyAboutTheVertical)
    {
        RotaryLook rotary;
        Knob start (rotary.look, 53, 53, 0.0);
        Knob end (rotary.look, 53, 53, 1.0);

        const auto isTip = [] (juce::Colour c) { return c.getARGB() == goldenrod.getARGB(); };
        const auto startTip = testing_utilities::boundsOfPixels (start.paint(), isTip).toFloat().getCentre();
        const auto endTip = testing_utilities::boundsOfPixels (end.paint(), isTip).toFloat().getCentre();

        // About seven and five o'clock: below the centre (26.5, 26.5), mirrored about its vertical.
        EXPECT_LT (startTip.x, 20.0f);
        EXPECT_GT (startTip.y, 40.0f);
        EXPECT_NEAR (startTip.x, 53.0f - endTip.x, 1.0f);
        EXPECT_NEAR (startTip.y, endTip.y, 1.0f);
    }

    TEST (RotaryTick, TheLooksThumbColourChangesOnlyTheTip)
    {
        RotaryLook rotary;
        Knob knob (rotary.look, 53, 53, 0.3);
        const auto before = knob.paint();

        const juce::Colour other (0xff3060c0);
        rotary.look.setColour (juce::Slider::thumbColourId, other);
        const auto after = knob.paint();

        const PointerModel model (53, 53, 0.3f);
        int changed = 0;

        for (int y = 0; y < 53; ++y)
            for (int x = 0; x < 53; ++x)
                if (before.getPixelAt (x, y) != after.getPixelAt (x, y))
                {
                    ++changed;
                    EXPECT_FALSE (PointerModel::outside (model.tip, model.inFrame (x, y, 0.0f), model.halfPixel))
                        << "changed pixel " << x << ", " << y << " lies off the tip";
                }

        EXPECT_GT (changed, 0);
    }
} // namespace
