#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdlib>
#include <functional>

namespace testing_utilities
{
    inline juce::Image imageFilledWith (int width, int height, juce::Colour colour = juce::Colours::transparentBlack)
    {
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics (image).fillAll (colour);
        return image;
    }

    // Channel by channel, for anti-aliased or blended pixels whose last bit depends on the renderer's rounding.
    inline bool closeColours (juce::Colour a, juce::Colour b, int tolerance)
    {
        return std::abs (a.getAlpha() - b.getAlpha()) <= tolerance && std::abs (a.getRed() - b.getRed()) <= tolerance &&
               std::abs (a.getGreen() - b.getGreen()) <= tolerance && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
    }

    inline bool sameImages (const juce::Image& a, const juce::Image& b)
    {
        if (a.getBounds() != b.getBounds())
            return false;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y).getARGB() != b.getPixelAt (x, y).getARGB())
                    return false;

        return true;
    }

    // The smallest rectangle holding every pixel of the region that passes the test; empty when none does.
    inline juce::Rectangle<int> boundsOfPixels (const juce::Image& image, juce::Rectangle<int> region,
                                                const std::function<bool (juce::Colour)>& test)
    {
        juce::Rectangle<int> found;
        bool any = false;
        region = region.getIntersection (image.getBounds());

        for (int y = region.getY(); y < region.getBottom(); ++y)
            for (int x = region.getX(); x < region.getRight(); ++x)
                if (test (image.getPixelAt (x, y)))
                {
                    const juce::Rectangle<int> pixel (x, y, 1, 1);
                    found = any ? found.getUnion (pixel) : pixel;
                    any = true;
                }

        return found;
    }

    inline juce::Rectangle<int> boundsOfPixels (const juce::Image& image,
                                                const std::function<bool (juce::Colour)>& test)
    {
        return boundsOfPixels (image, image.getBounds(), test);
    }

    // Where the outlines of a text's glyphs lie when laid out in a font: what its drawn pixels should cover,
    // give or take the anti-aliased edge, without depending on how any one glyph is rasterised.
    inline juce::Rectangle<float> outlineBoundsOfText (const juce::Font& font, const juce::String& text)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, text, 0.0f, 0.0f);
        juce::Path outlines;
        glyphs.createPath (outlines);
        return outlines.getBounds();
    }
} // namespace testing_utilities
