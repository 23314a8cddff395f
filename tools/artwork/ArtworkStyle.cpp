/*
 * Holds the one display typeface and the drawing helpers that the background and button painters
 * both call. loadDisplayTypeface must run before displayFont or drawFittedCaption. Those two read
 * the same function-local typeface pointer and only assert that it is set. An unreadable or
 * unusable font file ends the process with status 1. drawFittedCaption turns its text into a path,
 * so one outline serves both the shadow and the face and also gives the bounds it returns.
 */
#include "ArtworkStyle.h"

namespace artwork
{
    namespace
    {
        // A function-local static, so the pointer exists on first use whatever order static
        // initialisation runs in. It stays null until loadDisplayTypeface succeeds.
        juce::Typeface::Ptr& typeface()
        {
            static juce::Typeface::Ptr face;
            return face;
        }
    } // namespace

    void loadDisplayTypeface (const juce::File& ttf)
    {
        juce::MemoryBlock data;
        // Without the display face no artwork can be drawn as designed, so the tool stops here
        // instead of going on with some other face.
        if (! ttf.loadFileAsData (data))
        {
            std::fprintf (stderr, "cannot read %s\n", ttf.getFullPathName().toRawUTF8());
            std::exit (1);
        }
        typeface() = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
        if (typeface() == nullptr)
        {
            std::fprintf (stderr, "not a usable TrueType file: %s\n", ttf.getFullPathName().toRawUTF8());
            std::exit (1);
        }
    }

    juce::Font displayFont (float height)
    {
        // This check runs only in debug builds, so callers must already have called
        // loadDisplayTypeface.
        jassert (typeface() != nullptr);
        return juce::Font (juce::FontOptions (typeface()).withHeight (height));
    }

    juce::Rectangle<float> drawFittedCaption (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                                              float height, juce::Colour colour, juce::Justification justification)
    {
        auto font = displayFont (height);
        // If the text is too wide, the font is squeezed to fit but never below 0.8. For example, a
        // natural width of 120 in an area 100 wide gives a scale of 100/120 ≈ 0.83. A natural
        // width of 200 would give 0.5, which is clamped to 0.8.
        const auto natural = juce::GlyphArrangement::getStringWidth (font, text);
        if (natural > area.getWidth())
            font.setHorizontalScale (juce::jmax (0.8f, area.getWidth() / natural));

        juce::GlyphArrangement glyphs;
        // The text is kept to one line, and addFittedText may squeeze it horizontally again, down
        // to a minimum scale of 0.8.
        glyphs.addFittedText (font, text, area.getX(), area.getY(), area.getWidth(), area.getHeight(), justification, 1,
                              0.8f);
        juce::Path outline;
        glyphs.createPath (outline);

        // A one-pixel dark shadow below keeps thin strokes readable when the window is drawn at half size.
        g.setColour (juce::Colours::black.withAlpha (0.55f));
        // The shadow goes down first, one pixel lower. The face is then drawn over it unshifted,
        // so only a one-pixel sliver along the lower edge stays visible.
        g.fillPath (outline, juce::AffineTransform::translation (0.0f, 1.0f));
        g.setColour (colour);
        g.fillPath (outline);
        // Returns the bounds of the glyphs actually drawn, not the area passed in.
        // BackgroundPainter uses these bounds for its overlap checks.
        return outline.getBounds();
    }

    void drawButtonFace (juce::Graphics& g, juce::Rectangle<float> area, float corner, bool pressed)
    {
        // The face is inset half a pixel so that the one-pixel edge strokes stay inside the image.
        const auto face = area.reduced (0.5f);
        if (pressed)
        {
            g.setGradientFill (juce::ColourGradient (palette::buttonFaceDown, 0.0f, face.getY(),
                                                     palette::buttonFaceDown.brighter (0.25f), 0.0f, face.getBottom(),
                                                     false));
            g.fillRoundedRectangle (face, corner);
            g.setColour (juce::Colours::black.withAlpha (0.5f));
            // A dark inner rim, shifted half a pixel down, shades the top inside edge so the face
            // looks pushed in.
            g.drawRoundedRectangle (face.reduced (0.5f).translated (0.0f, 0.5f), corner, 1.0f);
        }
        else
        {
            g.setGradientFill (juce::ColourGradient (palette::buttonFace.brighter (0.35f), 0.0f, face.getY(),
                                                     palette::buttonFace.darker (0.2f), 0.0f, face.getBottom(), false));
            g.fillRoundedRectangle (face, corner);
            g.setColour (juce::Colours::white.withAlpha (0.14f));
            // A faint highlight one pixel below the top edge, stopping one corner radius short of
            // each end so it stays off the rounded corners.
            g.drawHorizontalLine ((int) face.getY() + 1, face.getX() + corner, face.getRight() - corner);
        }
        // The outer edge is drawn last, over both states. A pressed face gets an orange rim
        // instead of the normal edge colour.
        g.setColour (pressed ? palette::orange.withAlpha (0.85f) : palette::buttonEdge);
        g.drawRoundedRectangle (face, corner, 1.0f);
    }

    void drawWell (juce::Graphics& g, juce::Rectangle<float> area, float corner, juce::Colour fill)
    {
        // Lit lower edge and shaded upper edge make the frame read as sunk into the face.
        g.setColour (juce::Colours::white.withAlpha (0.09f));
        // Both bands are one pixel larger than the area, with the corner radius grown to match.
        // The light band is shifted down and the dark band is shifted up. The dark band is drawn
        // second and the fill last, so only the two pixels of light below the bottom edge survive.
        g.fillRoundedRectangle (area.translated (0.0f, 1.0f).expanded (1.0f), corner + 1.0f);
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.fillRoundedRectangle (area.translated (0.0f, -1.0f).expanded (1.0f), corner + 1.0f);
        g.setColour (fill);
        g.fillRoundedRectangle (area, corner);
        g.setColour (palette::wellEdge.withAlpha (0.8f));
        g.drawRoundedRectangle (area.reduced (0.5f), corner, 1.0f);
    }
} // namespace artwork
