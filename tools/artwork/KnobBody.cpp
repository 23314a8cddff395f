/*
 * Paints a knob body in layers: scale ticks, a drop shadow, a knurled skirt with a lit rim, then a
 * shaded cap, each layer covering the ones before. Every size derives from the knob's side length.
 * knobScaleRadius() gives the outer tick radius both to the painting here and to callers that
 * place captions.
 */
#include "KnobBody.h"

#include "ArtworkStyle.h"

namespace artwork
{
    namespace
    {
        // The slider's default rotary range: seven o'clock to five o'clock, clockwise from straight up.
        constexpr float startAngle = juce::MathConstants<float>::pi * 1.2f;
        // The span is 1.6 pi. Over ten steps the ticks therefore sit 0.16 pi, or 28.8 degrees,
        // apart.
        constexpr float endAngle = juce::MathConstants<float>::pi * 2.8f;

        juce::Point<float> polar (juce::Point<float> centre, float radius, float angle)
        {
            // Angles run clockwise from twelve o'clock, the same convention the slider's rotary
            // angles use.
            return centre.getPointOnCircumference (radius, angle);
        }
    } // namespace

    // Half the side plus a margin of 11% of the side, but never less than 4. Size 60 gives 30 +
    // 6.6 = 36.6, and size 30 gives 15 + 4 = 19.
    float knobScaleRadius (float size) { return size * 0.5f + juce::jmax (4.0f, size * 0.11f); }

    void drawKnobBody (juce::Graphics& g, juce::Point<float> centre, float size)
    {
        const auto r = size * 0.5f;
        // The cap covers the inner 64% of the radius. Size 60 gives r = 30 and a cap radius of
        // 19.2.
        const auto capRadius = r * 0.64f;
        auto circle = [centre] (float radius)
        { return juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre); };

        // Scale: eleven ticks over the rotary range, the ends and the middle longer and brighter.
        const auto tickInner = r + 2.0f;
        const auto tickOuter = knobScaleRadius (size);
        for (int i = 0; i <= 10; ++i)
        {
            const auto angle = startAngle + (endAngle - startAngle) * (float) i / 10.0f;
            const bool major = i == 0 || i == 5 || i == 10;
            g.setColour (major ? palette::caption : palette::captionDim.withAlpha (0.8f));
            // Minor ticks start one unit further out, so they are shorter as well as thinner and
            // dimmer than the major ones.
            const auto inner = major ? tickInner : tickInner + 1.0f;
            g.drawLine ({ polar (centre, inner, angle), polar (centre, tickOuter, angle) }, major ? 1.6f : 1.1f);
        }

        // Drop shadow, lit from above.
        for (int i = 3; i >= 1; --i)
        {
            g.setColour (juce::Colours::black.withAlpha (0.16f));
            // Each circle is 16% black and they are drawn from the largest and lowest inward, so
            // overlaps darken toward the knob. For example, i = 3 gives radius r + 1.8 shifted 2.7
            // down.
            g.fillEllipse (circle (r + (float) i * 0.6f).translated (0.0f, (float) i * 0.9f));
        }

        // Skirt: dark, knurled, with a lit upper rim.
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2a3d55), centre.x, centre.y - r,
                                                 juce::Colour (0xff080f1a), centre.x, centre.y + r, false));
        g.fillEllipse (circle (r));
        // 48 spokes are drawn, but only the even ones have any alpha, so 24 faint lines show. They
        // run from just outside the cap to just inside the edge.
        for (int i = 0; i < 48; ++i)
        {
            const auto angle = juce::MathConstants<float>::twoPi * (float) i / 48.0f;
            g.setColour (juce::Colours::white.withAlpha (i % 2 == 0 ? 0.07f : 0.0f));
            g.drawLine ({ polar (centre, capRadius + 2.0f, angle), polar (centre, r - 1.5f, angle) }, 0.8f);
        }
        // The gradient fades to nothing at 0.3 r below the centre, so the rim line is lit at the
        // top and invisible at the bottom.
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.35f), centre.x, centre.y - r,
                                                 juce::Colours::white.withAlpha (0.0f), centre.x, centre.y + r * 0.3f,
                                                 false));
        g.drawEllipse (circle (r - 0.6f), 1.2f);

        // Cap: machined steel-blue face with concentric turning marks and a soft highlight upper left.
        g.setColour (juce::Colours::black.withAlpha (0.55f));
        // A dark ring 1.2 larger than the cap and shifted 0.8 down separates the cap from the
        // skirt.
        g.fillEllipse (circle (capRadius + 1.2f).translated (0.0f, 0.8f));
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff9fb1c7), centre.x - capRadius * 0.7f,
                                                 centre.y - capRadius * 0.9f, juce::Colour (0xff3a4a5f),
                                                 centre.x + capRadius * 0.6f, centre.y + capRadius, false));
        g.fillEllipse (circle (capRadius));
        // Rings are spaced 1.5 apart. ring / 1.5 is rounded so the colours still alternate despite
        // float steps: 1.5 gives 1 (black) and 3.0 gives 2 (white).
        for (float ring = 1.5f; ring < capRadius; ring += 1.5f)
        {
            g.setColour ((juce::roundToInt (ring / 1.5f) % 2 == 0 ? juce::Colours::white : juce::Colours::black)
                             .withAlpha (0.05f));
            g.drawEllipse (circle (ring), 0.7f);
        }
        // The final true makes this gradient radial, so the highlight falls off in every direction
        // from its upper-left point.
        juce::ColourGradient sheen (juce::Colours::white.withAlpha (0.32f), centre.x - capRadius * 0.35f,
                                    centre.y - capRadius * 0.45f, juce::Colours::white.withAlpha (0.0f),
                                    centre.x + capRadius * 0.3f, centre.y + capRadius * 0.4f, true);
        g.setGradientFill (sheen);
        g.fillEllipse (circle (capRadius));
        g.setColour (juce::Colour (0xff111a26));
        g.drawEllipse (circle (capRadius), 1.0f);
    }
} // namespace artwork
