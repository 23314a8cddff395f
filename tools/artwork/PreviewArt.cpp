#include "ArtworkImages.h"

#include "ArtworkStyle.h"
#include "ControlLayout.h"
#include "KnobBody.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace artwork
{
    namespace
    {
        juce::Rectangle<int> scaled (const ControlBounds& c, float a)
        {
            return { juce::roundToInt (c.x * a), juce::roundToInt (c.y * a), juce::roundToInt (c.width * a),
                     juce::roundToInt (c.height * a) };
        }

        // The person display's field and grid as the panel paints them, with a few figures standing on it.
        void paintPanel (juce::Graphics& g, juce::Rectangle<int> area, float a, bool animate)
        {
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (area);
            g.setOrigin (area.getPosition());
            const auto w = area.getWidth(), h = area.getHeight();
            g.fillAll (palette::displayField);
            const auto stepX = (float) w * 0.125f, stepY = (float) h * 0.125f;
            int k = 0;
            for (auto x = stepX; x < (float) w; x += stepX, ++k)
            {
                g.setColour (k % 2 == 0 ? palette::gridEven : palette::gridOdd);
                g.drawVerticalLine ((int) x, 0.0f, (float) h);
            }
            k = 0;
            for (auto y = stepY; y < (float) h; y += stepY, ++k)
            {
                g.setColour (k % 2 == 0 ? palette::gridEven : palette::gridOdd);
                g.drawHorizontalLine ((int) y, 0.0f, (float) w);
            }

            const auto figuresDir = juce::File::getCurrentWorkingDirectory().getChildFile ("resources/figures");
            std::unique_ptr<juce::Drawable> idle (
                juce::Drawable::createFromSVGFile (figuresDir.getChildFile ("figureIdle.svg")));
            std::unique_ptr<juce::Drawable> pose (juce::Drawable::createFromSVGFile (
                figuresDir.getChildFile (animate ? "figurePose2.svg" : "figurePose1.svg")));
            if (idle == nullptr || pose == nullptr)
                return;

            const int zw = (int) (a * 61.363636f), zh = (int) (a * 45.0f);
            juce::Random random (60);
            for (int i = 0; i < 14; ++i)
            {
                const auto x = 0.08f + 0.84f * random.nextFloat(), y = 0.1f + 0.8f * random.nextFloat();
                const juce::Rectangle<float> box ((float) (int) (x * (float) w - (float) (zw / 2)),
                                                  (float) (int) ((1.0f - y) * (float) h - (float) (zh / 2)), (float) zw,
                                                  (float) zh);
                auto& figure = i == 3 ? *pose : *idle;
                figure.setTransformToFit (box, juce::RectanglePlacement::stretchToFit);
                figure.draw (g, 1.0f);
            }
        }
    } // namespace

    juce::Image renderPreview (const juce::Image& background, const std::map<juce::String, juce::Image>& buttons,
                               int width, bool downImages)
    {
        const auto a = (float) width / 1024.0f;
        const auto height = juce::roundToInt (712.0f * a);
        juce::Image image (juce::Image::RGB, width, height, true);
        juce::Graphics g (image);
        g.drawImage (background, juce::Rectangle<float> ((float) width, (float) height),
                     juce::RectanglePlacement::stretchToFit);

        int knobIndex = 0;
        for (auto& c : controls())
        {
            const auto r = scaled (c, a);
            switch (c.kind)
            {
            case ControlKind::panel:
                paintPanel (g, r, a, downImages);
                break;
            case ControlKind::knob:
                drawKnobPointer (g, r, std::fmod (0.18f + 0.37f * (float) knobIndex++, 1.0f));
                break;
            case ControlKind::label:
            {
                const auto text = juce::String (c.name) == "programNameLabel"  ? "Wide Chorus Hall"
                                  : juce::String (c.name) == "populationLabel" ? "24"
                                                                               : "7";
                g.setColour (juce::Colours::white);
                g.setFont (displayFont ((float) r.getHeight() - 2.0f));
                g.drawFittedText (text, r.reduced (5, 1), juce::Justification::centred, 1);
                break;
            }
            case ControlKind::comboBox:
            {
                const auto text =
                    juce::String (c.name) == "axisBox" ? "display  X: pan    Y: shift" : "everything - not gain";
                const auto box = r.toFloat();
                g.setColour (palette::comboBackground);
                g.fillRoundedRectangle (box, 3.0f);
                const auto cy = (float) (r.getHeight() / 2);
                juce::Path arrow;
                arrow.startNewSubPath (box.getRight() - 17.0f, box.getY() + cy - 2.0f);
                arrow.lineTo (box.getRight() - 10.0f, box.getY() + cy + 3.0f);
                arrow.lineTo (box.getRight() - 3.0f, box.getY() + cy - 2.0f);
                g.setColour (juce::Colour (0xffffffff).withAlpha (0.9f));
                g.strokePath (arrow, juce::PathStrokeType (2.0f));
                g.setFont (juce::Font (juce::FontOptions (juce::jmin (24.0f, (float) r.getHeight() - 3.0f))));
                g.drawFittedText (text, r.withTrimmedRight (10), juce::Justification::centred, 1);
                break;
            }
            case ControlKind::imageButtonStretched:
            case ControlKind::imageButtonProportional:
            {
                const auto& picture = buttons.at (downImages ? c.downImage : c.normalImage);
                const auto placement = c.kind == ControlKind::imageButtonStretched
                                           ? juce::RectanglePlacement::stretchToFit
                                           : juce::RectanglePlacement::centred;
                g.drawImage (picture, r.toFloat(), placement);
                break;
            }
            }
        }
        return image;
    }
} // namespace artwork
