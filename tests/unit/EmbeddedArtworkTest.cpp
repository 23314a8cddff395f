// The embedded artwork: images decode with the sizes and pixel formats the editor lays out with, the person
// figures scale alike, the display typeface loads, and the knob bodies lie under the knobs.

#include "TollyvandrelResources.h"
#include "editor/EditorLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

namespace
{
    namespace res = TollyvandrelResources;

    // One row per embedded PNG: its bytes and byte count from the resource namespace, plus the
    // width, height and pixel format that decoding must produce.
    struct ImageCase
    {
        const char* name;
        const char* data;
        int size;
        int width, height;
        juce::Image::PixelFormat format;
    };

    // Other tests index this table by position. Row 0 (background) is sampled by the knob test,
    // and rows 1 to 20 are paired by index. Inserting or reordering rows means updating those
    // indices too.
    const ImageCase imageCases[] = {
        { "background", res::background_png, res::background_pngSize, 1024, 712, juce::Image::RGB },
        { "upArrow", res::upArrow_png, res::upArrow_pngSize, 28, 28, juce::Image::RGB },
        { "upArrowPressed", res::upArrowPressed_png, res::upArrowPressed_pngSize, 28, 28, juce::Image::RGB },
        { "downArrow", res::downArrow_png, res::downArrow_pngSize, 28, 28, juce::Image::RGB },
        { "downArrowPressed", res::downArrowPressed_png, res::downArrowPressed_pngSize, 28, 28, juce::Image::RGB },
        { "solo", res::solo_png, res::solo_pngSize, 48, 28, juce::Image::RGB },
        { "soloOn", res::soloOn_png, res::soloOn_pngSize, 48, 28, juce::Image::RGB },
        { "pill", res::pill_png, res::pill_pngSize, 32, 16, juce::Image::ARGB },
        { "pillOn", res::pillOn_png, res::pillOn_pngSize, 32, 16, juce::Image::ARGB },
        { "randomise", res::randomise_png, res::randomise_pngSize, 104, 29, juce::Image::RGB },
        { "randomisePressed", res::randomisePressed_png, res::randomisePressed_pngSize, 104, 29, juce::Image::RGB },
        { "everybody", res::everybody_png, res::everybody_pngSize, 120, 28, juce::Image::RGB },
        { "individual", res::individual_png, res::individual_pngSize, 120, 28, juce::Image::RGB },
        { "ledOff", res::ledOff_png, res::ledOff_pngSize, 22, 22, juce::Image::ARGB },
        { "ledOn", res::ledOn_png, res::ledOn_pngSize, 22, 22, juce::Image::ARGB },
        { "leftArrow", res::leftArrow_png, res::leftArrow_pngSize, 28, 28, juce::Image::RGB },
        { "leftArrowPressed", res::leftArrowPressed_png, res::leftArrowPressed_pngSize, 28, 28, juce::Image::RGB },
        { "rightArrow", res::rightArrow_png, res::rightArrow_pngSize, 28, 28, juce::Image::RGB },
        { "rightArrowPressed", res::rightArrowPressed_png, res::rightArrowPressed_pngSize, 28, 28, juce::Image::RGB },
        { "preset", res::preset_png, res::preset_pngSize, 70, 28, juce::Image::RGB },
        { "presetPressed", res::presetPressed_png, res::presetPressed_pngSize, 70, 28, juce::Image::RGB },
    };

    // Decodes through the image format loader, bypassing the image cache. The table stores the
    // size as int, hence the cast to size_t.
    juce::Image decode (const ImageCase& c) { return juce::ImageFileFormat::loadFrom (c.data, (size_t) c.size); }

    // Sum of absolute channel differences: how far two pictures are apart, 0 for identical ones.
    double difference (const juce::Image& a, const juce::Image& b)
    {
        // Pixels are visited over a's width and height only, so both images are expected to have
        // the same size, as every paired image does. Each pixel adds up to 4, one per channel. For
        // example, opaque black against opaque white adds 3.
        double sum = 0.0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
                sum += std::abs (p.getFloatRed() - q.getFloatRed()) + std::abs (p.getFloatGreen() - q.getFloatGreen()) +
                       std::abs (p.getFloatBlue() - q.getFloatBlue()) +
                       std::abs (p.getFloatAlpha() - q.getFloatAlpha());
            }
        // The sum is divided by a's pixel count to give the mean per-pixel difference, on a scale
        // of 0 to 4.
        return sum / (a.getWidth() * a.getHeight());
    }
} // namespace

TEST (EmbeddedArtwork, EveryImageDecodesWithItsSizeAndPixelFormat)
{
    for (const auto& c : imageCases)
    {
        SCOPED_TRACE (c.name);
        const auto image = decode (c);
        // ASSERT ends the whole test at the first image that fails to decode. Later rows are then
        // not checked.
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), c.width);
        EXPECT_EQ (image.getHeight(), c.height);
        EXPECT_EQ (image.getFormat(), c.format);

        // The editor takes them from the image cache: that path must give the same picture.
        const auto cached = juce::ImageCache::getFromMemory (c.data, c.size);
        // Only the bounds and format of the cached image are compared, not its pixels.
        EXPECT_EQ (cached.getBounds(), image.getBounds());
        EXPECT_EQ (cached.getFormat(), c.format);
    }
}

TEST (EmbeddedArtwork, DownImagesDifferPlainlyFromTheirNormalImages)
{
    // Pairs of the image table: normal image, then the image a held or lit button shows.
    const std::pair<int, int> pairs[] = { { 1, 2 },   { 3, 4 },   { 5, 6 },   { 7, 8 },   { 9, 10 },
                                          { 12, 11 }, { 13, 14 }, { 15, 16 }, { 17, 18 }, { 19, 20 } };
    // The pairs together cover rows 1 to 20 once each. In the pair {12, 11}, the "individual"
    // image acts as the normal one and "everybody" as the lit one.
    for (auto [normal, down] : pairs)
    {
        SCOPED_TRACE (juce::String (imageCases[normal].name) + " / " + imageCases[down].name);
        // A mean above 0.3, out of a possible 4 per pixel, is the bar for the pressed image to
        // differ plainly from the normal one.
        EXPECT_GT (difference (decode (imageCases[normal]), decode (imageCases[down])), 0.3);
    }
}

TEST (EmbeddedArtwork, KnobBodiesLieUnderEveryKnob)
{
    // Where the editor lays out the ten global and eight person knobs: the rotary look centres its pointer
    // in these bounds.
    namespace layout = EditorLayout;
    std::vector<layout::DesignBounds> knobs { layout::wetSlider,          layout::drySlider,
                                              layout::randLowerSlider,    layout::randUpperSlider,
                                              layout::spreadSlider,       layout::pitchAllSlider,
                                              layout::reverbWetSlider,    layout::reverbSizeSlider,
                                              layout::reverbLowCutSlider, layout::reverbHighCutSlider };
    // The person knobs are appended after the ten globals, so a failure trace lists them after the
    // globals.
    knobs.insert (knobs.end(), std::begin (layout::personKnobs), std::end (layout::personKnobs));
    const auto background = decode (imageCases[0]);
    // The float point is rounded to the nearest pixel. Perceived brightness lies between 0 and 1.
    auto brightnessAt = [&] (juce::Point<float> p)
    { return background.getPixelAt (juce::roundToInt (p.x), juce::roundToInt (p.y)).getPerceivedBrightness(); };

    for (const auto& bounds : knobs)
    {
        // The design bounds are used directly as pixel positions in the 1024×712 background, so
        // layout and artwork must share that coordinate space.
        const juce::Rectangle<float> knob (bounds.x, bounds.y, bounds.width, bounds.height);
        SCOPED_TRACE (knob.toString());
        const auto centre = knob.getCentre();
        // r is half the knob width. For a 40-wide knob, the skirt probes fall 0.85 × 20 = 17
        // pixels left and right of the centre.
        const auto r = knob.getWidth() * 0.5f;
        // A light cap in the middle, the dark skirt where the pointer's tip turns, left and right alike.
        const auto cap = brightnessAt (centre);
        EXPECT_GT (cap, 0.4f);
        for (auto offset : { -0.85f * r, 0.85f * r })
            EXPECT_LT (brightnessAt (centre.translated (offset, 0.0f)), cap - 0.2f);
    }
}

TEST (EmbeddedArtwork, FiguresParseAndSpanTheirViewBox)
{
    struct Figure
    {
        const char* name;
        const char* data;
        int size;
        bool orangeOutline;
    };
    const Figure figures[] = {
        { "idle", res::figureIdle_svg, res::figureIdle_svgSize, false },
        { "pose 1", res::figurePose1_svg, res::figurePose1_svgSize, true },
        { "pose 2", res::figurePose2_svg, res::figurePose2_svgSize, true },
        { "pose 3", res::figurePose3_svg, res::figurePose3_svgSize, true },
    };
    for (const auto& f : figures)
    {
        SCOPED_TRACE (f.name);
        const auto drawable = juce::Drawable::createFromImageData (f.data, (size_t) f.size);
        ASSERT_NE (drawable, nullptr);
        // Every figure must report the same 60×44 drawable bounds, so all of them scale the same
        // way to the marker.
        EXPECT_EQ (drawable->getDrawableBounds(), juce::Rectangle<float> (0.0f, 0.0f, 60.0f, 44.0f));

        // Drawn at marker size over the display's field, the figure shows: light fill, and the orange
        // outline only on the poses of the selected person.
        juce::Image marker (juce::Image::RGB, 61, 45, true);
        {
            // The Graphics context lives only inside this block, so it is finished with the image
            // before its pixels are read.
            juce::Graphics g (marker);
            g.fillAll (juce::Colour (0xff101b29));
            drawable->setTransformToFit (marker.getBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
            drawable->draw (g, 1.0f);
        }
        int light = 0, orange = 0;
        for (int y = 0; y < marker.getHeight(); ++y)
            for (int x = 0; x < marker.getWidth(); ++x)
            {
                const auto p = marker.getPixelAt (x, y);
                light += p.getPerceivedBrightness() > 0.8f ? 1 : 0;
                // Orange is tested on 8-bit channels: red above 200, green between 61 and 129,
                // blue below 60.
                orange += (p.getRed() > 200 && p.getGreen() > 60 && p.getGreen() < 130 && p.getBlue() < 60) ? 1 : 0;
            }
        // At least 200 of the 2745 marker pixels must be light.
        EXPECT_GT (light, 200);
        if (f.orangeOutline)
            EXPECT_GT (orange, 40);
        else
            EXPECT_EQ (orange, 0);
    }
}

TEST (EmbeddedArtwork, DisplayTypefaceLoads)
{
    const auto typeface =
        juce::Typeface::createSystemTypefaceFor (res::RussoOneRegular_ttf, (size_t) res::RussoOneRegular_ttfSize);
    ASSERT_NE (typeface, nullptr);
    // The name read from the font data must be "Russo One", which shows the bytes really were
    // parsed.
    EXPECT_EQ (typeface->getName(), "Russo One");

    // It carries the glyphs of the captions, not just a name.
    const juce::Font font (juce::FontOptions (typeface).withHeight (14.0f));
    // At height 14, the nine letters must span more than 40 units, about 4.4 per character.
    EXPECT_GT (juce::GlyphArrangement::getStringWidth (font, "randomise"), 40.0f);
}
