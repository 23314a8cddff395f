/*
 * Builds every button and lamp image the editor uses and returns them in a map keyed by name. Most
 * images are RGB and start as a fill in the socket colour, so the corners outside each rounded
 * face match the recess the background paints under those buttons. The pill and LED images are
 * ARGB with transparent corners instead. Faces and words come from drawButtonFace and
 * drawFittedCaption, so the display typeface must be loaded before paintButtonImages runs. Each
 * pressed or lit variant is drawn by the same function as its normal image, with a flag set.
 */
#include "ArtworkImages.h"

#include "ArtworkStyle.h"

namespace artwork
{
    namespace
    {
        constexpr float buttonCorner = 4.0f;
        constexpr float buttonTextHeight = 15.0f;

        // An opaque image whose whole area starts in the socket colour. The rounded faces drawn
        // later leave that colour showing at the corners.
        juce::Image rgbImage (int width, int height)
        {
            juce::Image image (juce::Image::RGB, width, height, true);
            juce::Graphics g (image);
            g.fillAll (palette::socket);
            return image;
        }

        enum class Direction
        {
            up,
            down,
            left,
            right
        };

        juce::Image arrow (Direction direction, bool pressed)
        {
            auto image = rgbImage (28, 28);
            juce::Graphics g (image);
            const auto area = image.getBounds().toFloat();
            drawButtonFace (g, area, buttonCorner, pressed);

            // A chevron pointing up, turned to the direction; pressed it sits half a pixel lower.
            juce::Path chevron;
            // The chevron is built around the origin, with its apex at (0, −3) and arms 12 pixels
            // wide and 6 high. It is rotated first and then moved to the image centre, so it turns
            // about its own middle.
            chevron.startNewSubPath (-6.0f, 3.0f);
            chevron.lineTo (0.0f, -3.0f);
            chevron.lineTo (6.0f, 3.0f);
            // The turn is counted in half-turns of pi and runs clockwise on screen: right is 90°,
            // down is 180° and left is 270°.
            const auto turn = direction == Direction::up      ? 0.0f
                              : direction == Direction::right ? 0.5f
                              : direction == Direction::down  ? 1.0f
                                                              : 1.5f;
            const auto transform = juce::AffineTransform::rotation (turn * juce::MathConstants<float>::pi)
                                       .translated (area.getCentreX(), area.getCentreY() + (pressed ? 0.5f : 0.0f));
            const juce::PathStrokeType stroke (2.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
            // A pressed arrow gets a wider, faint orange stroke underneath as a glow. An unpressed
            // arrow gets a dark shadow one pixel lower instead. The main stroke is drawn over
            // either one.
            if (pressed)
            {
                g.setColour (palette::orange.withAlpha (0.35f));
                g.strokePath (chevron,
                              juce::PathStrokeType (5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                              transform);
            }
            else
            {
                g.setColour (juce::Colours::black.withAlpha (0.5f));
                g.strokePath (chevron, stroke, transform.translated (0.0f, 1.0f));
            }
            g.setColour (pressed ? palette::orange.brighter (0.15f) : juce::Colours::white);
            g.strokePath (chevron, stroke, transform);
            return image;
        }

        juce::Image wordButton (int width, int height, const juce::String& word, juce::Colour text, bool pressed)
        {
            auto image = rgbImage (width, height);
            juce::Graphics g (image);
            const auto area = image.getBounds().toFloat();
            drawButtonFace (g, area, buttonCorner, pressed);
            // The word is inset 5 pixels on each side and moves down one pixel when pressed, so it
            // follows the pushed face.
            drawFittedCaption (g, word, area.reduced (5.0f, 0.0f).translated (0.0f, pressed ? 1.0f : 0.0f),
                               buttonTextHeight, text);
            return image;
        }

        juce::Image soloOn()
        {
            auto image = rgbImage (48, 28);
            juce::Graphics g (image);
            const auto face = image.getBounds().toFloat().reduced (0.5f);
            // A lit face: the light comes from inside, brightest in the middle.
            g.setGradientFill (juce::ColourGradient (palette::limeLit.brighter (0.3f), face.getCentreX(),
                                                     face.getCentreY(), palette::limeLit.darker (0.35f), face.getX(),
                                                     face.getY(), true));
            g.fillRoundedRectangle (face, buttonCorner);
            g.setColour (juce::Colours::white.withAlpha (0.45f));
            g.drawHorizontalLine (2, face.getX() + buttonCorner, face.getRight() - buttonCorner);
            g.setColour (juce::Colour (0xff5d7a1c));
            g.drawRoundedRectangle (face, buttonCorner, 1.0f);
            // The word is drawn in a dark colour so it reads against the lit lime face.
            drawFittedCaption (g, "solo", face.reduced (4.0f, 0.0f), buttonTextHeight, juce::Colour (0xff142006));
            return image;
        }

        juce::Image randomiseButton (bool pressed)
        {
            // 104×29, the only button image here one pixel taller than 28.
            auto image = rgbImage (104, 29);
            juce::Graphics g (image);
            const auto face = image.getBounds().toFloat().reduced (0.5f);
            if (pressed)
            {
                // Highlighted: the face lights up in the word's own light blue, the word turns white.
                g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3d8fd6), 0.0f, face.getY(),
                                                         juce::Colour (0xff1d5c9c), 0.0f, face.getBottom(), false));
                g.fillRoundedRectangle (face, buttonCorner);
                g.setColour (palette::lightBlue);
                g.drawRoundedRectangle (face, buttonCorner, 1.2f);
                drawFittedCaption (g, "randomise", face.reduced (6.0f, 0.0f).translated (0.0f, 1.0f), buttonTextHeight,
                                   juce::Colours::white);
            }
            else
            {
                g.setGradientFill (juce::ColourGradient (juce::Colour (0xff21507f), 0.0f, face.getY(),
                                                         juce::Colour (0xff13304f), 0.0f, face.getBottom(), false));
                g.fillRoundedRectangle (face, buttonCorner);
                g.setColour (juce::Colours::white.withAlpha (0.16f));
                g.drawHorizontalLine (2, face.getX() + buttonCorner, face.getRight() - buttonCorner);
                g.setColour (juce::Colour (0xff3f77ab));
                g.drawRoundedRectangle (face, buttonCorner, 1.0f);
                drawFittedCaption (g, "randomise", face.reduced (6.0f, 0.0f), buttonTextHeight, palette::lightBlue);
            }
            return image;
        }

        // One head and shoulders, for the scope button's icon.
        void person (juce::Graphics& g, juce::Point<float> at, float scale)
        {
            // The head is a circle 5·scale across, centred 4·scale above the anchor. The shoulders
            // are 9·scale wide and 5·scale high, with only their top corners rounded, and start at
            // the anchor. This leaves a 1.5·scale gap between head and shoulders.
            g.fillEllipse (
                juce::Rectangle<float> (5.0f * scale, 5.0f * scale).withCentre (at.translated (0, -4 * scale)));
            juce::Path body;
            body.addRoundedRectangle (at.x - 4.5f * scale, at.y, 9.0f * scale, 5.0f * scale, 2.5f * scale, 2.5f * scale,
                                      true, true, false, false);
            g.fillPath (body);
        }

        juce::Image scopeButton (bool everybody)
        {
            auto image = rgbImage (120, 28);
            juce::Graphics g (image);
            const auto area = image.getBounds().toFloat();
            drawButtonFace (g, area, buttonCorner, everybody);
            const auto colour = everybody ? palette::orange.brighter (0.2f) : palette::lightBlue;
            g.setColour (colour);
            // The group has three figures. The larger middle one is drawn last and lower, so it
            // stands in front of the other two. Every figure sits within the first 33 pixels,
            // where the word area begins.
            if (everybody)
            {
                person (g, { 13.0f, 14.5f }, 1.0f);
                person (g, { 25.0f, 14.5f }, 1.0f);
                person (g, { 19.0f, 16.5f }, 1.15f);
            }
            else
            {
                person (g, { 19.0f, 15.5f }, 1.2f);
            }
            drawFittedCaption (g, everybody ? "everybody" : "individual",
                               area.withTrimmedLeft (33.0f).withTrimmedRight (6.0f), buttonTextHeight,
                               everybody ? juce::Colours::white : palette::lightBlue, juce::Justification::centredLeft);
            return image;
        }

        juce::Image pill (bool lit)
        {
            juce::Image image (juce::Image::ARGB, 32, 16, true);
            juce::Graphics g (image);
            const auto outer = image.getBounds().toFloat().reduced (0.5f);
            const auto body = outer.reduced (2.0f);
            // The body is 27×11 inside the 31×15 outer shape. A radius of 5.5 gives it fully round
            // ends.
            const auto radius = body.getHeight() * 0.5f;
            g.setColour (juce::Colours::black.withAlpha (0.8f));
            g.fillRoundedRectangle (outer, outer.getHeight() * 0.5f);
            if (lit)
            {
                g.setGradientFill (juce::ColourGradient (juce::Colour (0xffffc089), body.getCentreX(),
                                                         body.getCentreY(), palette::orange.darker (0.1f), body.getX(),
                                                         body.getY(), true));
                g.fillRoundedRectangle (body, radius);
                g.setColour (palette::orange.withAlpha (0.9f));
                g.drawRoundedRectangle (outer.reduced (1.0f), outer.getHeight() * 0.5f, 1.0f);
            }
            else
            {
                g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2a3440), 0.0f, body.getY(),
                                                         juce::Colour (0xff10161e), 0.0f, body.getBottom(), false));
                g.fillRoundedRectangle (body, radius);
                g.setColour (juce::Colour (0xff3a4654));
                g.drawRoundedRectangle (body, radius, 0.8f);
            }
            // Glass highlight over the upper half.
            g.setColour (juce::Colours::white.withAlpha (lit ? 0.45f : 0.12f));
            // The glass strip is inset 3 pixels at each end, 35 % of the body's height, and one
            // pixel below its top.
            g.fillRoundedRectangle (body.reduced (3.0f, 0.0f).withHeight (body.getHeight() * 0.35f).translated (0, 1),
                                    radius * 0.4f);
            return image;
        }

        juce::Image led (bool lit)
        {
            juce::Image image (juce::Image::ARGB, 22, 22, true);
            juce::Graphics g (image);
            const auto outer = image.getBounds().toFloat().reduced (0.5f);
            // The lamp is 16 pixels across inside a 21-pixel outer circle. The outer ring holds
            // the red halo when the LED is lit.
            const auto lamp = outer.reduced (2.5f);
            if (lit)
            {
                g.setColour (juce::Colour (0xffff2a1a).withAlpha (0.35f));
                g.fillEllipse (outer);
            }
            g.setColour (juce::Colours::black.withAlpha (0.85f));
            g.fillEllipse (lamp.expanded (1.2f));
            const auto inner = lit ? juce::Colour (0xffffb3a0) : juce::Colour (0xff5a1410);
            const auto rim = lit ? juce::Colour (0xffe0180c) : juce::Colour (0xff240605);
            // The gradient centre sits one pixel below the lamp's middle and fades to the rim
            // colour toward the top-left.
            g.setGradientFill (juce::ColourGradient (inner, lamp.getCentreX(), lamp.getCentreY() + 1.0f, rim,
                                                     lamp.getX(), lamp.getY(), true));
            g.fillEllipse (lamp);
            g.setColour (juce::Colours::white.withAlpha (lit ? 0.6f : 0.18f));
            // A small highlight ellipse, up and to the left on the lamp, suggests the glass
            // catching light.
            g.fillEllipse (juce::Rectangle<float> (lamp.getWidth() * 0.45f, lamp.getHeight() * 0.3f)
                               .withCentre ({ lamp.getCentreX() - 1.5f, lamp.getY() + lamp.getHeight() * 0.27f }));
            return image;
        }
    } // namespace

    // The keys must match the image names that controls refer to. The background also tests for
    // "pill" and "ledOff" by name when it decides which buttons get no recess. Each entry is a
    // freshly painted image. "presetPressed" reuses the word button with orange text and a pressed
    // face.
    std::map<juce::String, juce::Image> paintButtonImages()
    {
        std::map<juce::String, juce::Image> images;
        images["upArrow"] = arrow (Direction::up, false);
        images["upArrowPressed"] = arrow (Direction::up, true);
        images["downArrow"] = arrow (Direction::down, false);
        images["downArrowPressed"] = arrow (Direction::down, true);
        images["leftArrow"] = arrow (Direction::left, false);
        images["leftArrowPressed"] = arrow (Direction::left, true);
        images["rightArrow"] = arrow (Direction::right, false);
        images["rightArrowPressed"] = arrow (Direction::right, true);
        images["solo"] = wordButton (48, 28, "solo", juce::Colours::white, false);
        images["soloOn"] = soloOn();
        images["pill"] = pill (false);
        images["pillOn"] = pill (true);
        images["randomise"] = randomiseButton (false);
        images["randomisePressed"] = randomiseButton (true);
        images["individual"] = scopeButton (false);
        images["everybody"] = scopeButton (true);
        images["ledOff"] = led (false);
        images["ledOn"] = led (true);
        images["preset"] = wordButton (70, 28, "preset", juce::Colours::white, false);
        images["presetPressed"] = wordButton (70, 28, "preset", palette::orange.brighter (0.15f), true);
        return images;
    }
} // namespace artwork
