// The editor's default look: fonts, text buttons, combo boxes, menu rows, labels and the alert window.

#include "editor/EditorTextButton.h"
#include "support/AlertAnswerer.h"
#include "support/ImageChecks.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
    using testing_utilities::boundsOfPixels;
    using testing_utilities::closeColours;
    using testing_utilities::imageFilledWith;
    using testing_utilities::outlineBoundsOfText;
    using testing_utilities::sameImages;

    // Background colour the fixture gives alert windows; the alert box tests compare corner, inner
    // and icon-surrounding pixels against it.
    const juce::Colour alertBackground (0xff1e334c);
    // Fill colour for the combo box tests; every pixel away from the corners and the chevron must
    // come out within 2 of it.
    const juce::Colour boxBackground (0xff001b36);

    // True when the font reports the framework's default sans-serif name rather than a specific
    // typeface, which is how the button, combo box and alert fonts are told apart from the menu
    // font.
    bool isDefaultTypeface (const juce::Font& font)
    {
        return font.getTypefaceName() == juce::Font::getDefaultSansSerifFontName();
    }

    // Predicate for boundsOfPixels: any pixel with nonzero alpha counts as drawn, because the
    // canvases these tests make stay at ARGB 0 wherever nothing is painted.
    bool hasInk (juce::Colour c) { return c.getAlpha() > 0; }

    // The look as the editor sets it up.
    class TextLook : public ::testing::Test
    {
    protected:
        // The colours are set on the look rather than on components, so anything that looks them
        // up through the look, such as label text checks and the alert box drawing, finds white
        // text and alertBackground.
        TextLook()
        {
            look.setColour (juce::AlertWindow::textColourId, juce::Colours::white);
            look.setColour (juce::AlertWindow::backgroundColourId, alertBackground);
        }

        // Each test gets a fresh look; AlertLook also installs this same object as the default
        // look for its tests.
        EditorTextButton look;
    };

    //==================================================================================================================
    // Fonts and the typeface

    TEST_F (TextLook, AlertAndTextButtonFontsUseTheDefaultTypefaceAtTheirFixedSizes)
    {
        // The button keeps its default zero size, so the height argument alone decides the font.
        juce::TextButton button;
        // The cases show 0.9 of the button height capped at 24: 10 gives 9, 26 gives 23.4, 27
        // would give 24.3 and is cut to 24, and 40 also gives 24.
        const struct
        {
            int buttonHeight;
            float expected;
        } buttonCases[] = { { 10, 9.0f }, { 25, 22.5f }, { 26, 23.4f }, { 27, 24.0f }, { 40, 24.0f } };

        for (const auto& c : buttonCases)
        {
            const auto font = look.getTextButtonFont (button, c.buttonHeight);
            // Streaming the height names the failing case in the test output.
            EXPECT_FLOAT_EQ (font.getHeight(), c.expected) << c.buttonHeight;
            EXPECT_FALSE (font.isBold());
            EXPECT_TRUE (isDefaultTypeface (font));
        }

        // The same fixed 25 is checked again on real alert windows in the button-moving test
        // below.
        EXPECT_EQ (look.getAlertWindowButtonHeight(), 25);

        // The title is the only bold one among the alert fonts checked here.
        const auto title = look.getAlertWindowTitleFont();
        EXPECT_FLOAT_EQ (title.getHeight(), 25.0f);
        EXPECT_TRUE (title.isBold());
        EXPECT_TRUE (isDefaultTypeface (title));

        // The message font and the general alert font share the title's 25 but not its weight.
        for (const auto& font : { look.getAlertWindowMessageFont(), look.getAlertWindowFont() })
        {
            EXPECT_FLOAT_EQ (font.getHeight(), 25.0f);
            EXPECT_FALSE (font.isBold());
            EXPECT_TRUE (isDefaultTypeface (font));
        }
    }

    TEST_F (TextLook, MenusUseTheDisplayTypefaceAndComboBoxesTheDefaultOneAt24)
    {
        // Comparing raw pointers checks that the menu font holds the very typeface object the look
        // owns, not just one with the same name.
        const auto menuFont = look.getPopupMenuFont();
        EXPECT_FLOAT_EQ (menuFont.getHeight(), 14.0f);
        EXPECT_EQ (menuFont.getTypefacePtr().get(), look.getDisplayTypeface().get());
        EXPECT_EQ (menuFont.getTypefaceName(), "Russo One");

        // Heights below, near and well above 24 show the combo font does not follow the box
        // height.
        for (const auto height : { 20, 28, 60 })
        {
            juce::ComboBox box;
            // The width of 298 yields a label 288 wide at x 1, so the text area leaves 1 pixel on
            // the left and 9 on the right; height minus 3 leaves 1 above and 2 below, so a 28-high
            // box gives (1, 1, 288, 25).
            box.setSize (298, height);
            const auto font = look.getComboBoxFont (box);
            EXPECT_FLOAT_EQ (font.getHeight(), 24.0f) << height;
            EXPECT_FALSE (font.isBold());
            EXPECT_TRUE (isDefaultTypeface (font));

            juce::Label label;
            // Besides placing the label, the call is expected to give it the 24-pixel combo font,
            // as the last check of the loop confirms.
            look.positionComboBoxText (box, label);
            EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (1, 1, 288, height - 3));
            EXPECT_FLOAT_EQ (label.getFont().getHeight(), 24.0f);
        }
    }

    // A plain test without the fixture, because it must destroy one look while a second one stays
    // alive.
    TEST (EditorTextButtonTypeface, EachLookHasItsOwnTypefaceAndFontsMadeFromItOutliveTheLook)
    {
        // Held through unique_ptr so it can be destroyed partway through with reset.
        auto first = std::make_unique<EditorTextButton>();
        EditorTextButton second;
        ASSERT_NE (first->getDisplayTypeface(), nullptr);
        // Different pointers show that each look loads its own typeface instead of sharing one
        // object.
        EXPECT_NE (first->getDisplayTypeface().get(), second.getDisplayTypeface().get());
        EXPECT_EQ (first->getDisplayTypeface()->getName(), "Russo One");

        // A 30-pixel copy of the first look's menu font, kept past the look's destruction to check
        // that the font keeps its typeface usable on its own.
        const auto font = first->getPopupMenuFont().withHeight (30.0f);
        // From here on the first look no longer exists; everything below uses only the copied font
        // and the second look.
        first.reset();

        // Nothing the second look holds went with the first, and the font still draws from its typeface.
        ASSERT_NE (font.getTypefacePtr(), nullptr);
        EXPECT_EQ (font.getTypefacePtr()->getName(), "Russo One");
        EXPECT_EQ (second.getPopupMenuFont().getTypefacePtr().get(), second.getDisplayTypeface().get());

        // Left half for the orphaned font, right half for the surviving look's menu font, each
        // checked for ink separately below.
        auto image = imageFilledWith (200, 40);
        {
            juce::Graphics g (image);
            g.setColour (juce::Colours::white);
            g.setFont (font);
            g.drawText ("Tolly", 0, 0, 200, 40, juce::Justification::centredLeft);
            g.setFont (second.getPopupMenuFont());
            g.drawText ("Tolly", 100, 0, 100, 40, juce::Justification::centredLeft);
        }

        // Ink in a half shows that font could still produce glyphs.
        EXPECT_FALSE (boundsOfPixels (image, { 0, 0, 100, 40 }, hasInk).isEmpty());
        EXPECT_FALSE (boundsOfPixels (image, { 100, 0, 100, 40 }, hasInk).isEmpty());
    }

    //==================================================================================================================
    // Text buttons

    TEST_F (TextLook, TextButtonsPaintNoBackgroundOrOutlineInAnyState)
    {
        // An opaque backdrop distinct from every colour set on the button, so any painted pixel
        // would change the image.
        const auto backdrop = imageFilledWith (80, 25, juce::Colour (0xff405060));
        juce::TextButton button;
        button.setBounds (0, 0, 80, 25);
        // Loud colours for fill, toggled fill and outline, so a background or outline drawn in any
        // of them could not go unnoticed.
        button.setColour (juce::TextButton::buttonColourId, juce::Colours::red);
        button.setColour (juce::TextButton::buttonOnColourId, juce::Colours::yellow);
        button.setColour (juce::ComboBox::outlineColourId, juce::Colours::magenta); // the framework's button outline

        // drawButtonBackground is called directly for all four highlight and down combinations,
        // each time with red as the requested background.
        for (const auto highlighted : { false, true })
            for (const auto down : { false, true })
            {
                auto image = backdrop.createCopy();
                juce::Graphics g (image);
                look.drawButtonBackground (g, button, juce::Colours::red, highlighted, down);
                // Each canvas is a fresh copy, so a failure names exactly the highlighted and down
                // flags that drew something.
                EXPECT_TRUE (sameImages (image, backdrop)) << highlighted << down;
            }

        // The whole button, without text, leaves the backdrop as it was: nothing but its text is drawn.
        button.setLookAndFeel (&look);

        // With the look attached, all three states in both toggle states; the button has no text,
        // so any change would have to come from background or outline drawing.
        for (const auto state : { juce::Button::buttonNormal, juce::Button::buttonOver, juce::Button::buttonDown })
            for (const auto toggled : { false, true })
            {
                button.setState (state);
                button.setToggleState (toggled, juce::dontSendNotification);
                auto image = backdrop.createCopy();
                juce::Graphics g (image);
                button.paintEntireComponent (g, false);
                EXPECT_TRUE (sameImages (image, backdrop)) << (int) state << toggled;
            }

        // Detached before the test ends so the button holds no pointer to the fixture's look when
        // either is destroyed.
        button.setLookAndFeel (nullptr);
    }

    //==================================================================================================================
    // Combo boxes

    juce::Image drawComboBox (EditorTextButton& look, juce::ComboBox& box)
    {
        // A transparent canvas of the box's size, so anything outside the drawn shape stays at
        // alpha 0.
        auto image = imageFilledWith (box.getWidth(), box.getHeight());
        juce::Graphics g (image);
        // The arrow zone is passed as all zeros, so the chevron's place checked below (x 83 to 97,
        // y 12 to 17 for a 100 by 28 box) must come from the width and height alone.
        look.drawComboBox (g, box.getWidth(), box.getHeight(), false, 0, 0, 0, 0, box);
        return image;
    }

    void colourComboBox (juce::ComboBox& box)
    {
        // Three distinct colours let the test tell fill, chevron and outline apart; a red outline
        // must never appear.
        box.setColour (juce::ComboBox::backgroundColourId, boxBackground);
        box.setColour (juce::ComboBox::arrowColourId, juce::Colours::white);
        box.setColour (juce::ComboBox::outlineColourId, juce::Colours::red);
    }

    TEST_F (TextLook, ComboBoxIsAFilledRoundedBoxWithoutOutlineAndAChevronAtItsRightEdge)
    {
        juce::ComboBox box;
        // At 100 by 28 the outermost pixels are (0, 0) and (99, 27), the two corners probed below.
        box.setBounds (0, 0, 100, 28);
        colourComboBox (box);

        for (const auto enabled : { true, false })
        {
            SCOPED_TRACE (enabled ? "enabled" : "disabled");
            // Disabling is expected to change only the chevron's alpha, so the fill checks run
            // unchanged in both passes.
            box.setEnabled (enabled);
            const auto image = drawComboBox (look, box);

            // Alpha under half at the very corner pixels shows the corners are rounded off, unlike
            // the square ones of the choice property test.
            EXPECT_LT (image.getPixelAt (0, 0).getAlpha(), 128) << "rounded corner";
            EXPECT_LT (image.getPixelAt (99, 27).getAlpha(), 128) << "rounded corner";

            // No outline: the edges are the fill colour, and so is everything outside the chevron's zone
            // (x 83 to 97, y 12 to 17 at this height, stroked 2 pixels wide).
            for (int y = 0; y < 28; ++y)
                for (int x = 0; x < 100; ++x)
                {
                    // A 3 by 3 square at each corner is skipped, since the rounding blends those
                    // pixels with transparency.
                    const auto inCorner = (x < 3 || x > 96) && (y < 3 || y > 24);
                    // The chevron's zone widened by the stroke's half width and a pixel of margin
                    // on each side.
                    const auto nearChevron = x >= 82 && x <= 97 && y >= 9 && y <= 19;

                    // The renderer leaves a path's last column at 253 of 255.
                    if (! inCorner && ! nearChevron)
                    {
                        // ASSERT stops at the first bad pixel, so a failure reports one place
                        // rather than thousands.
                        ASSERT_TRUE (closeColours (image.getPixelAt (x, y), boxBackground, 2)) << x << ", " << y;
                    }
                }

            // The chevron is the arrow colour at alpha 0.9, or 0.2 when disabled; its most covered pixels show
            // that alpha over the fill.
            const auto expected = boxBackground.overlaidWith (juce::Colours::white.withAlpha (enabled ? 0.9f : 0.2f));
            // White over the fill can only raise the red channel, so the reddest pixel near the
            // chevron is its most covered one.
            int brightest = 0;

            for (int y = 9; y <= 19; ++y)
                for (int x = 82; x <= 97; ++x)
                    brightest = std::max (brightest, (int) image.getPixelAt (x, y).getRed());

            // A tolerance of 3 covers rounding in blending and antialiasing.
            EXPECT_NEAR (brightest, expected.getRed(), 3);
        }
    }

    TEST_F (TextLook, ComboBoxInsideAChoicePropertyHasSquareCorners)
    {
        // An unbound value; the property needs one only to be constructed.
        juce::Value value;
        // The property builds its own ComboBox child, and the look is expected to notice that
        // parent and draw this box with square corners.
        juce::ChoicePropertyComponent property (value, "Axis", { "one", "two" }, { 1, 2 });
        juce::ComboBox* box = nullptr;

        // The box is found by type among the property's children; if several matched, the last
        // would be kept.
        for (auto* child : property.getChildren())
            if (auto* found = dynamic_cast<juce::ComboBox*> (child))
                box = found;

        ASSERT_NE (box, nullptr);
        box->setBounds (0, 0, 100, 28);
        colourComboBox (*box);
        const auto image = drawComboBox (look, *box);

        // All four corner pixels are the fill colour, where the plain box left (0, 0) under half
        // alpha.
        for (const auto corner : { juce::Point (0, 0), juce::Point (99, 0), juce::Point (0, 27), juce::Point (99, 27) })
            EXPECT_TRUE (closeColours (image.getPixelAt (corner.x, corner.y), boxBackground, 2));
    }

    //==================================================================================================================
    // Popup menu rows

    juce::Image drawMenuRow (EditorTextButton& look, int width, int height, bool separator, bool active,
                             bool highlighted, bool subMenu, const juce::String& text)
    {
        // A transparent canvas; any pixel the item leaves alone reads as ARGB 0.
        auto image = imageFilledWith (width, height);
        juce::Graphics g (image);
        // Not ticked, no shortcut text, and null for both the icon and the text colour override.
        look.drawPopupMenuItem (g, { 0, 0, width, height }, separator, active, highlighted, false, subMenu, text, {},
                                nullptr, nullptr);
        return image;
    }

    // One separator row height and the y of its dark line.
    struct SeparatorCase
    {
        int height, darkRow;
    };

    // gtest calls PrintTo to describe the parameter in failure output.
    void PrintTo (const SeparatorCase& c, std::ostream* os) { *os << "height " << c.height; }

    class SeparatorRows : public TextLook, public ::testing::WithParamInterface<SeparatorCase>
    {
    };

    TEST_P (SeparatorRows, AreADarkRowOverALightOneInsetFivePixelsAtEachEnd)
    {
        const auto [height, darkRow] = GetParam();
        // Separator with text: every pixel off the two lines must stay 0, so the text is expected
        // not to be drawn at all.
        const auto image = drawMenuRow (look, 100, height, true, true, false, false, "ignored");

        for (int y = 0; y < height; ++y)
            for (int x = 0; x < 100; ++x)
            {
                const auto pixel = image.getPixelAt (x, y);
                // A 5-pixel inset on a 100-wide row leaves columns 5 to 94 for the lines.
                const auto inRow = x >= 5 && x < 95;

                // The dark line is translucent black and the line under it translucent white, each
                // matched within 1 per channel.
                if (inRow && y == darkRow)
                    EXPECT_TRUE (closeColours (pixel, juce::Colour (0x33000000), 1)) << x << ", " << y;
                else if (inRow && y == darkRow + 1)
                    EXPECT_TRUE (closeColours (pixel, juce::Colour (0x66ffffff), 1)) << x << ", " << y;
                else
                    EXPECT_EQ (pixel.getARGB(), 0u) << x << ", " << y;
            }
    }

    // In each case the dark row is (height - 2) / 2 in integer division: 10 gives 4, 7 gives 2, 2
    // gives 0, 18 gives 8.
    INSTANTIATE_TEST_SUITE_P (Heights, SeparatorRows,
                              ::testing::Values (SeparatorCase { 10, 4 }, SeparatorCase { 7, 2 },
                                                 SeparatorCase { 2, 0 }, SeparatorCase { 18, 8 }));

    // Fixture for the row-height tests, with distinct highlight, highlighted-text and normal-text
    // colours.
    class MenuRowHeights : public TextLook, public ::testing::WithParamInterface<int>
    {
    protected:
        MenuRowHeights()
        {
            // Only red and the highlight may mix in a highlighted row; lime, the normal text
            // colour, appearing there would fail the green check below.
            look.setColour (juce::PopupMenu::highlightedBackgroundColourId, highlight);
            look.setColour (juce::PopupMenu::highlightedTextColourId, juce::Colours::red);
            look.setColour (juce::PopupMenu::textColourId, juce::Colours::lime);
        }

        const juce::Colour highlight { 0xff102030 };
    };

    TEST_P (MenuRowHeights, AHighlightedDisabledItemKeepsItsHighlightAndFadesItsTextSizedFromTheRow)
    {
        const auto height = GetParam();
        const juce::String text ("HHHHH"); // glyphs that do not overlap, so no pixel is blended twice
        // Inactive, highlighted, no submenu, 320 wide.
        const auto image = drawMenuRow (look, 320, height, false, false, true, false, text);
        // The highlight is inset 1 pixel on every side: for height 24 it is (1, 1, 318, 22).
        const juce::Rectangle<int> highlighted (1, 1, 318, height - 2);

        // Every pixel of the highlight is the highlight colour or a blend of it with the highlighted text
        // colour at no more than the 0.3 opacity of a disabled item; nothing is drawn around it.
        float strongestText = 0.0f;

        for (int y = 0; y < height; ++y)
            for (int x = 0; x < 320; ++x)
            {
                const auto pixel = image.getPixelAt (x, y);

                if (! highlighted.contains (x, y))
                {
                    ASSERT_EQ (pixel.getARGB(), 0u) << x << ", " << y;
                    continue;
                }

                // Full opacity inside the highlight shows it is painted opaque, with the text
                // blended over it.
                ASSERT_EQ (pixel.getAlpha(), 255) << x << ", " << y;
                // share is how much red text is mixed into the highlight, read from the red
                // channel: a pixel whose red lies halfway between the highlight's red and 255 has
                // share 0.5, one equal to the highlight gives 0.
                const auto share = (float) (pixel.getRed() - highlight.getRed()) / (float) (255 - highlight.getRed());
                ASSERT_GE (share, -0.01f) << x << ", " << y;
                ASSERT_LE (share, 0.31f) << x << ", " << y;
                // Red text has no green, so green must fall in step with share; this proves the
                // pixel is a blend of only these two colours.
                ASSERT_NEAR (pixel.getGreen(), highlight.getGreen() * (1.0f - share), 2.0f) << x << ", " << y;
                strongestText = std::max (strongestText, share);
            }

        // The most covered glyph pixels reach the full 0.3, so the fade is exactly that opacity,
        // not weaker.
        EXPECT_NEAR (strongestText, 0.3f, 0.015f);

        // The text is in the display typeface at 0.9 of the row height, left of it the icon area of that
        // height rounded.
        const auto font = look.getPopupMenuFont().withHeight (0.9f * (float) height);
        const auto outline = outlineBoundsOfText (font, text);
        // The icon area is the rounded 0.9 of the height after the 1-pixel inset: 18 gives 16.2,
        // rounded to 16, so text starts at x 17; 24 gives 23; 40 gives 37.
        const auto textLeft = 1 + juce::roundToInt (0.9f * (float) height);
        // Text ink is counted only where red rises more than 8 above the highlight, ignoring the
        // faintest antialiased edges.
        const auto ink = boundsOfPixels (image, highlighted,
                                         [this] (juce::Colour c) { return c.getRed() > highlight.getRed() + 8; });

        // Tolerances of 1.5 and 2.5 pixels cover antialiasing at glyph edges.
        EXPECT_NEAR (ink.getX(), (float) textLeft + outline.getX(), 1.5f);
        EXPECT_NEAR (ink.getWidth(), outline.getWidth(), 2.5f);
        EXPECT_NEAR (ink.getHeight(), outline.getHeight(), 2.5f);
    }

    TEST_P (MenuRowHeights, ASubMenuChevronKeepsTheSizeOfTheFourteenPixelMenuFont)
    {
        const auto height = GetParam();
        // Active, not highlighted, with a submenu and no text, so the chevron is the only thing
        // drawn.
        const auto image = drawMenuRow (look, 200, height, false, true, false, true, {});

        // The chevron is sized from the 14-pixel menu font's ascent, not from the row, so its size
        // is the same at all three heights.
        const auto ascent = look.getPopupMenuFont().getAscent();
        // 199 is the row's right edge after the 1-pixel inset, less 0.6 of the ascent truncated to
        // whole pixels.
        const auto x = (float) (199 - (int) (0.6f * ascent));
        // The middle of the inset row: for height 24 this is 1 + 11 = 12.
        const auto centreY = (float) (1 + (height - 2) / 2);
        const auto ink = boundsOfPixels (image, hasInk).toFloat();
        ASSERT_FALSE (ink.isEmpty());

        // From (x, centre - 0.3 ascent) to (x + 0.36 ascent, centre) and back to (x, centre + 0.3 ascent),
        // stroked 2 pixels wide with a mitred point.
        EXPECT_NEAR (ink.getX(), x - 1.0f, 1.0f);
        // The lower and upper bounds leave room for the mitred point to reach past the stroke's
        // half width.
        EXPECT_GE (ink.getRight(), x + 0.36f * ascent + 1.0f);
        EXPECT_LE (ink.getRight(), x + 0.36f * ascent + 3.0f);
        EXPECT_NEAR (ink.getY(), centreY - 0.3f * ascent - 1.0f, 1.0f);
        EXPECT_NEAR (ink.getBottom(), centreY + 0.3f * ascent + 1.0f, 1.0f);
        EXPECT_LE (ink.getRight(), 199.0f) << "inside the row's inset";
    }

    // The heights 18, 24 and 40 feed both MenuRowHeights tests.
    INSTANTIATE_TEST_SUITE_P (Heights, MenuRowHeights, ::testing::Values (18, 24, 40));

    //==================================================================================================================
    // Labels

    juce::Image drawLabel (EditorTextButton& look, juce::Label& label)
    {
        // A transparent canvas, so border and text are the only pixels with alpha.
        auto image = imageFilledWith (label.getWidth(), label.getHeight());
        juce::Graphics g (image);
        look.drawLabel (g, label);
        return image;
    }

    void styleLabel (juce::Label& label, int width, int height)
    {
        // At the origin, the label's local coordinates and the image's pixel coordinates coincide.
        label.setBounds (0, 0, width, height);
        label.setText ("HHH", juce::dontSendNotification);
        label.setJustificationType (juce::Justification::centred);
        label.setColour (juce::Label::textColourId, juce::Colours::white);
        // Red outline over a transparent background, so border pixels are red at full alpha or
        // faded, and nothing else.
        label.setColour (juce::Label::outlineColourId, juce::Colours::red);
        label.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    }

    // The outermost ring of pixels, where a 1-pixel outline lands.
    bool onBorder (const juce::Image& image, int x, int y)
    {
        return x == 0 || y == 0 || x == image.getWidth() - 1 || y == image.getHeight() - 1;
    }

    TEST_F (TextLook, ALabelBeingEditedShowsOnlyItsOutline)
    {
        juce::Label label;
        styleLabel (label, 120, 28);
        // The assertion after this confirms the editor is really open before drawing, since the
        // look is expected to skip the text while editing.
        label.showEditor();
        ASSERT_TRUE (label.isBeingEdited());

        const auto image = drawLabel (look, label);
        // Closed after drawing, discarding any edits, so the label ends the test as it began.
        label.hideEditor (true);

        // Border pixels exactly red and every other pixel transparent: no background and no text.
        for (int y = 0; y < 28; ++y)
            for (int x = 0; x < 120; ++x)
                EXPECT_EQ (image.getPixelAt (x, y).getARGB(),
                           onBorder (image, x, y) ? juce::Colours::red.getARGB() : 0u)
                    << x << ", " << y;
    }

    TEST_F (TextLook, ADisabledLabelShowsTextAndOutlineAtHalfAlpha)
    {
        juce::Label label;
        styleLabel (label, 120, 28);
        label.setEnabled (false);
        const auto image = drawLabel (look, label);
        int strongestText = 0;

        for (int y = 0; y < 28; ++y)
            for (int x = 0; x < 120; ++x)
            {
                const auto pixel = image.getPixelAt (x, y);

                if (onBorder (image, x, y))
                    EXPECT_TRUE (closeColours (pixel, juce::Colours::red.withAlpha (0.5f), 3)) << x << ", " << y;
                else
                    strongestText = std::max (strongestText, (int) pixel.getAlpha());
            }

        // White text at half alpha gives at most 0.5 of 255, which is 127.5, hence 127 within 1.
        EXPECT_NEAR (strongestText, 127, 1);
    }

    // Label size and the font set on the label, which the look is expected to ignore.
    struct LabelCase
    {
        int width, height;
        float ownFontHeight;
    };

    void PrintTo (const LabelCase& c, std::ostream* os)
    {
        *os << c.width << " x " << c.height << ", own font " << c.ownFontHeight;
    }

    class LabelSizes : public TextLook, public ::testing::WithParamInterface<LabelCase>
    {
    };

    TEST_P (LabelSizes, LabelTextIsTheDisplayTypefaceAtTheHeightOfItsTextAreaWhateverItsOwnFont)
    {
        const auto [width, height, ownFontHeight] = GetParam();
        juce::Label label;
        styleLabel (label, width, height);
        // The label's own font is deliberately off from its text area: 15 in 28, 10 in 40, and 30
        // in just 16.
        label.setFont (juce::FontOptions (ownFontHeight));
        const auto image = drawLabel (look, label);

        // The text area is the label's bounds less its border, and the expected glyphs use that
        // area's full height.
        const auto textArea = label.getBorderSize().subtractedFrom (label.getLocalBounds());
        const auto outline =
            outlineBoundsOfText (look.getDisplayFont().withHeight ((float) textArea.getHeight()), "HHH");
        // One pixel in from every edge, so the outline ring is not counted as text.
        const auto ink = boundsOfPixels (image, image.getBounds().reduced (1), hasInk);

        // Even where the label's own font is taller than its text area, one line is drawn.
        ASSERT_FALSE (ink.isEmpty());
        EXPECT_NEAR (ink.getWidth(), outline.getWidth(), 2.5f);
        EXPECT_NEAR (ink.getHeight(), outline.getHeight(), 2.5f);
        // Centred justification puts the ink's centre at half the width.
        EXPECT_NEAR (ink.toFloat().getCentreX(), (float) width * 0.5f, 1.5f) << "centred";
    }

    INSTANTIATE_TEST_SUITE_P (Sizes, LabelSizes,
                              ::testing::Values (LabelCase { 120, 28, 15.0f }, LabelCase { 160, 40, 10.0f },
                                                 LabelCase { 120, 16, 30.0f }));

    //==================================================================================================================
    // The alert window. It lives on the desktop, so these tests need a display (Xvfb will do).

    class AlertLook : public TextLook
    {
    protected:
        void SetUp() override
        {
            // After GTEST_SKIP in SetUp the test body does not run, but TearDown still does;
            // resetting the default look to nullptr then does no harm.
            if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
                GTEST_SKIP() << "the alert window needs a display";

            // As in the editor, alerts take their look from the default look.
            juce::LookAndFeel::setDefaultLookAndFeel (&look);
        }

        // Reset before the fixture's look is destroyed, so the default never refers to a dead
        // object.
        void TearDown() override { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

        // Text buttons in child order, so index i refers to the same button in two windows built
        // with the same button list.
        static std::vector<juce::TextButton*> buttonsOf (juce::AlertWindow& alert)
        {
            std::vector<juce::TextButton*> buttons;

            for (auto* child : alert.getChildren())
                if (auto* button = dynamic_cast<juce::TextButton*> (child))
                    buttons.push_back (button);

            return buttons;
        }
    };

    TEST_F (AlertLook, TheWindowIsTheFrameworksOneGrownBy25OnEverySideWithItsButtonsMovedDown)
    {
        for (int numButtons = 1; numButtons <= 3; ++numButtons)
        {
            SCOPED_TRACE (numButtons);
            // Builds the same alert either through this look's override or, by naming
            // LookAndFeel_V2 explicitly, through the framework's version, skipping the override.
            const auto make = [&] (bool ours)
            {
                const juce::String title ("Load the preset?"), message ("Changes are lost.");
                const auto icon = juce::MessageBoxIconType::WarningIcon;
                auto* alert =
                    ours ? look.createAlertWindow (title, message, "Yes", "No", "Cancel", icon, numButtons, nullptr)
                         : look.juce::LookAndFeel_V2::createAlertWindow (title, message, "Yes", "No", "Cancel", icon,
                                                                         numButtons, nullptr);
                // Takes ownership of the window the look returns.
                return std::unique_ptr<juce::AlertWindow> (alert);
            };

            const auto framework = make (false);
            const auto ours = make (true);
            // Grown by 25 on each side: a framework window 300 by 150 at (50, 60) would become 350
            // by 200 at (25, 35).
            EXPECT_EQ (ours->getBounds(), framework->getBounds().expanded (25));

            const auto frameworkButtons = buttonsOf (*framework);
            const auto ourButtons = buttonsOf (*ours);
            ASSERT_EQ (ourButtons.size(), (size_t) numButtons);
            ASSERT_EQ (frameworkButtons.size(), ourButtons.size());

            for (size_t i = 0; i < ourButtons.size(); ++i)
            {
                // Each button moves by (5, 40) within its window, keeping the framework's height
                // of 25.
                EXPECT_EQ (ourButtons[i]->getBounds(), frameworkButtons[i]->getBounds().translated (5, 40));
                EXPECT_EQ (ourButtons[i]->getHeight(), 25);
                // The move must not push any button outside the grown window.
                EXPECT_TRUE (ours->getLocalBounds().contains (ourButtons[i]->getBounds()));
            }
        }
    }

    // Draws an alert box 400 x 200 with the given icon, buttons, text area and message text.
    juce::Image drawAlertBox (EditorTextButton& look, juce::MessageBoxIconType icon, int numButtons, int alertHeight,
                              int textAreaHeight, const juce::String& message)
    {
        // Empty title and message; the only text drawn comes from the layout passed to
        // drawAlertBox.
        juce::AlertWindow alert ({}, {}, icon);

        for (int i = 0; i < numButtons; ++i)
            alert.addButton ("Button " + juce::String (i), i);

        alert.setSize (400, alertHeight);

        juce::AttributedString text;
        text.append (message, juce::FontOptions (25.0f), juce::Colours::white);
        text.setJustification (juce::Justification::topLeft);
        juce::TextLayout layout;
        // Laid out 300 wide in a 25-pixel font, the same size used for the expected glyph bounds
        // in the tests.
        layout.createLayout (text, 300.0f);

        auto image = imageFilledWith (400, alertHeight);
        juce::Graphics g (image);
        // The text area starts at (10, 10) and spans 380 wide; the tests pass its height
        // separately from the alert's.
        look.drawAlertBox (g, alert, { 10, 10, 380, textAreaHeight }, layout);
        return image;
    }

    TEST_F (AlertLook, TheBoxIsSquareWithItsMessageAtTheLeftOrBesideTheIcon)
    {
        // The outline colour is read back from the look, since the fixture does not set it.
        const auto outline = look.findColour (juce::AlertWindow::outlineColourId);
        const juce::String message ("III");
        const auto glyphs = outlineBoundsOfText (juce::Font (juce::FontOptions (25.0f)), message);
        // Requiring all three channels above 200 picks out the near-white message text.
        const auto isText = [] (juce::Colour c) { return c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() > 200; };

        for (const auto icon : { juce::MessageBoxIconType::NoIcon, juce::MessageBoxIconType::InfoIcon })
        {
            SCOPED_TRACE ((int) icon);
            // Two buttons, a 200-high alert and a 100-high text area.
            const auto image = drawAlertBox (look, icon, 2, 200, 100, message);

            // Square corners are wholly covered by the frame, and the background reaches right up to it. (The
            // renderer leaves a path's last column at 253 of 255, hence the tolerance.)
            for (const auto corner :
                 { juce::Point (0, 0), juce::Point (399, 0), juce::Point (0, 199), juce::Point (399, 199) })
                EXPECT_TRUE (closeColours (image.getPixelAt (corner.x, corner.y), outline, 2)) << "square frame";

            // Pixel (1, 1) is exactly the background, so the frame is at most one pixel wide.
            EXPECT_EQ (image.getPixelAt (1, 1).getARGB(), alertBackground.getARGB());
            EXPECT_TRUE (closeColours (image.getPixelAt (398, 198), alertBackground, 2));

            // Without an icon the text starts at x 1; beside an icon it starts at x 91.
            const auto textLeft = icon == juce::MessageBoxIconType::NoIcon ? 1 : 91;
            const auto ink = boundsOfPixels (image, isText);
            ASSERT_FALSE (ink.isEmpty());
            EXPECT_NEAR (ink.getX(), (float) textLeft + glyphs.getX(), 1.5f);
            // The text starts at least 30 pixels down.
            EXPECT_GE (ink.getY(), 30);
            EXPECT_NEAR (ink.getWidth(), glyphs.getWidth(), 2.5f);
        }
    }

    // Icon type, button count, alert and text-area heights, and the icon's expected size in
    // pixels.
    struct IconCase
    {
        juce::MessageBoxIconType icon;
        int numButtons, alertHeight, textAreaHeight, iconSize;
    };

    void PrintTo (const IconCase& c, std::ostream* os)
    {
        *os << "icon " << (int) c.icon << ", " << c.numButtons << " buttons, alert height " << c.alertHeight
            << ", text area height " << c.textAreaHeight;
    }

    class AlertIcons : public AlertLook, public ::testing::WithParamInterface<IconCase>
    {
    };

    TEST_P (AlertIcons, TheIconSitsAtTenTenInItsColourWithItsCharacterCutOut)
    {
        // The expected size differs by case, as listed in the instantiation: 110, 50 or 88.
        const auto [icon, numButtons, alertHeight, textAreaHeight, size] = GetParam();
        const auto image = drawAlertBox (look, icon, numButtons, alertHeight, textAreaHeight, {});
        const auto warning = icon == juce::MessageBoxIconType::WarningIcon;
        // Warnings and the circle icons use different translucent tints over the background.
        const auto iconColour = alertBackground.overlaidWith (juce::Colour (warning ? 0x40ffff00 : 0x6600b0b9));

        // The shape's edges against the box (10, 10, size, size): the pixel one in from each edge is wholly in
        // the icon colour, the one just outside it is the background. The triangle's apex is rounded and its
        // sides are slanted, so only its base and the points above and beside its box are checked.
        const auto middle = 10 + size / 2;
        struct Probe
        {
            int x, y;
            bool inIcon;
        };
        // The points above the box and just right of it must be background for every icon.
        std::vector<Probe> probes { { middle, 9, false }, { 10 + size, middle, false } };

        if (! warning)
        {
            // Circles can also be probed one pixel inside their top, left and right edges and just
            // outside on the left.
            probes.insert (
                probes.end(),
                { { middle, 11, true }, { 9, middle, false }, { 11, middle, true }, { 8 + size, middle, true } });
        }

        // Below the box only where the alert is tall enough to show it.
        if (10 + size < alertHeight - 1)
        {
            // For the triangle the base is probed 3/10 across instead of at the middle: for size
            // 110, at x 43.
            const auto x = warning ? 10 + 3 * size / 10 : middle;
            probes.insert (probes.end(), { { x, 8 + size, true }, { x, 10 + size, false } });
        }

        for (const auto& probe : probes)
        {
            const auto found = image.getPixelAt (probe.x, probe.y);
            // The found colour is printed in full on failure, to show how far off it was.
            EXPECT_TRUE (closeColours (found, probe.inIcon ? iconColour : alertBackground, 2))
                << probe.x << ", " << probe.y << ": " << found.toDisplayString (true);
        }

        // The character is a hole where its outline lies: a bold default-typeface glyph 0.9 of the icon's size
        // high, centred in the box (10, 16, size, size). Down the middle column the background shows from the
        // top of that outline to its bottom.
        const auto character = warning ? "!" : icon == juce::MessageBoxIconType::InfoIcon ? "i" : "?";
        // The expected character outline is rebuilt with the same font and box as the icon should
        // use, to compare the hole's extent against it.
        juce::GlyphArrangement glyphs;
        glyphs.addFittedText (juce::Font (juce::FontOptions (0.9f * (float) size, juce::Font::bold)), character, 10.0f,
                              16.0f, (float) size, (float) size, juce::Justification::centred, 0, 0.0f);
        juce::Path outline;
        glyphs.createPath (outline);
        const auto expected = outline.getBounds();

        // One column at the middle, from y 20 downwards size - 11 rows: for size 110, rows 20 to
        // 118; a tolerance of 12 admits the blended hole edges.
        const auto hole = boundsOfPixels (image, { middle, 20, 1, size - 11 },
                                          [] (juce::Colour c) { return closeColours (c, alertBackground, 12); });
        ASSERT_FALSE (hole.isEmpty());
        EXPECT_NEAR ((float) hole.getY(), expected.getY(), 1.5f);

        // In the 70-high alert the glyph's bottom can lie below the image, so the bottom is
        // checked only when it is inside.
        if (expected.getBottom() < (float) alertHeight - 2.0f)
        {
            EXPECT_NEAR ((float) hole.getBottom(), expected.getBottom(), 1.5f);
        }
    }

    INSTANTIATE_TEST_SUITE_P (Icons, AlertIcons,
                              ::testing::Values (IconCase { juce::MessageBoxIconType::InfoIcon, 2, 200, 40, 110 },
                                                 IconCase { juce::MessageBoxIconType::WarningIcon, 2, 200, 40, 110 },
                                                 IconCase { juce::MessageBoxIconType::QuestionIcon, 3, 200, 40, 50 },
                                                 IconCase { juce::MessageBoxIconType::WarningIcon, 3, 200, 40, 50 },
                                                 IconCase { juce::MessageBoxIconType::InfoIcon, 3, 200, 150, 110 },
                                                 IconCase { juce::MessageBoxIconType::QuestionIcon, 2, 70, 40, 88 }));

    TEST_F (AlertLook, InfoAndQuestionIconsDifferOnlyInTheirCharacter)
    {
        // The two images differ only in the icon type.
        const auto info = drawAlertBox (look, juce::MessageBoxIconType::InfoIcon, 2, 200, 40, {});
        const auto question = drawAlertBox (look, juce::MessageBoxIconType::QuestionIcon, 2, 200, 40, {});
        juce::Rectangle<int> changed;

        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 400; ++x)
                if (info.getPixelAt (x, y) != question.getPixelAt (x, y))
                    changed = changed.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : changed.getUnion ({ x, y, 1, 1 });

        // Both are the same circle; only the character cut from it, in its box at (10, 16), differs.
        ASSERT_FALSE (changed.isEmpty());
        // All differences must fit inside the 110 by 110 character box at (10, 16).
        EXPECT_TRUE (juce::Rectangle<int> (10, 16, 110, 110).contains (changed)) << changed.toString();
    }

    TEST_F (AlertLook, TheThreeButtonAlertAnswersOneTwoAndZero)
    {
        const struct
        {
            const char* button;
            int answer;
        } cases[] = { { "Yes", 1 }, { "No", 2 }, { "Cancel", 0 } };

        // The blocking yes/no/cancel box, as the preset confirmation opens it.
        for (const auto& c : cases)
        {
            // Created before the blocking call and alive for all of it, given the text of the
            // button whose answer is expected.
            testing_utilities::AlertAnswerer clicker (c.button);
            // With null for both the component and the callback the box blocks, and the test
            // expects 1 for Yes, 2 for No and 0 for Cancel.
            const auto answer =
                juce::AlertWindow::showYesNoCancelBox (juce::MessageBoxIconType::QuestionIcon, "Load the preset?",
                                                       "Changes are lost.", "Yes", "No", "Cancel", nullptr, nullptr);
            EXPECT_EQ (answer, c.answer) << c.button;
        }
    }
} // namespace
