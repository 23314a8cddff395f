/*
 * Produces two review images of the artwork. renderPreview() scales the background to a requested
 * width, then paints each control from the layout table in table order: the editor's own rotary
 * look for knobs, sample text for labels and combo boxes, and the supplied images for buttons.
 * renderDetailSheet() takes such a preview and the same button images and lays out enlarged
 * buttons, the figure SVGs at several sizes, and four-times crops of the preview. Both read figure
 * SVGs from resources/figures under the current working directory, so their output depends on
 * where the tool runs.
 */
#include "ArtworkImages.h"

#include "ArtworkStyle.h"
#include "ControlLayout.h"
#include "editor/RotaryTick.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace artwork
{
    namespace
    {
        // The person display's field and grid as the panel paints them, with a few figures standing on it.
        void paintPanel (juce::Graphics& g, juce::Rectangle<int> area, float a, bool animate)
        {
            // The saved state undoes the clip and the origin on every return, including the early
            // one when a figure file is missing.
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (area);
            g.setOrigin (area.getPosition());
            const auto w = area.getWidth(), h = area.getHeight();
            g.fillAll (palette::displayField);
            // Grid lines fall every eighth of the panel, starting one step in, with colours
            // alternating from gridEven.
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
            // Without both figure files the panel keeps its field and grid but shows no figures.
            if (idle == nullptr || pose == nullptr)
                return;

            // Figure size scales with the preview. At a = 1 it is 61 x 45, and 61.363636 / 45
            // equals the view box's 60 / 44. The int casts truncate, so a = 0.5 gives 30 x 22.
            const int zw = (int) (a * 61.363636f), zh = (int) (a * 45.0f);
            // A fixed seed places the figures identically on every render.
            juce::Random random (60);
            for (int i = 0; i < 14; ++i)
            {
                // Keeps figures 8% away from the sides and 10% away from the top and bottom. The y
                // value is flipped below, so a larger y sits higher.
                const auto x = 0.08f + 0.84f * random.nextFloat(), y = 0.1f + 0.8f * random.nextFloat();
                // Boxes are snapped to whole pixels and centred on the point using integer halves
                // of the figure size.
                const juce::Rectangle<float> box ((float) (int) (x * (float) w - (float) (zw / 2)),
                                                  (float) (int) ((1.0f - y) * (float) h - (float) (zh / 2)), (float) zw,
                                                  (float) zh);
                // Only the fourth figure is posed; the animate flag switches its pose from 1 to 2.
                // One drawable is refitted for every box, so a single load serves every idle
                // figure.
                auto& figure = i == 3 ? *pose : *idle;
                figure.setTransformToFit (box, juce::RectanglePlacement::stretchToFit);
                figure.draw (g, 1.0f);
            }
        }
    } // namespace

    juce::Image renderPreview (const juce::Image& background, const std::map<juce::String, juce::Image>& buttons,
                               int width, bool downImages)
    {
        // Scale from design to output: a width of 512 gives a = 0.5 and a height of 356.
        const auto a = (float) width / (float) designWidth;
        const auto height = juce::roundToInt ((float) designHeight * a);
        juce::Image image (juce::Image::RGB, width, height, true);
        juce::Graphics g (image);
        g.drawImage (background, juce::Rectangle<float> ((float) width, (float) height),
                     juce::RectanglePlacement::stretchToFit);

        // The pointers come from the editor's own rotary look, over a knob with the slider's default range.
        RotaryTick rotaryLook;
        rotaryLook.setColour (juce::Slider::thumbColourId, palette::pointerTip);
        // A default slider supplies the rotary start and end angles and is passed to the look as
        // the slider being drawn. It is never shown.
        juce::Slider knob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
        const auto rotary = knob.getRotaryParameters();

        int knobIndex = 0;
        for (auto& c : controls())
        {
            // Each design rectangle is scaled and rounded to whole output pixels.
            const auto r = c.design.scaled (a);
            switch (c.kind)
            {
            case ControlKind::panel:
                paintPanel (g, r, a, downImages);
                break;
            case ControlKind::knob:
            {
                juce::Graphics::ScopedSaveState knobState (g);
                g.setOrigin (r.getPosition());
                // Each knob's value is 0.18 + 0.37 k wrapped into [0, 1). For k = 0, 1, 2, 3 this
                // gives 0.18, 0.55, 0.92 and 0.29, so neighbouring pointers differ. The counter
                // advances only on knobs, so it follows the knobs' order in the table.
                rotaryLook.drawRotarySlider (g, 0, 0, r.getWidth(), r.getHeight(),
                                             std::fmod (0.18f + 0.37f * (float) knobIndex++, 1.0f),
                                             rotary.startAngleRadians, rotary.endAngleRadians, knob);
                break;
            }
            case ControlKind::label:
            {
                // Chooses sample text by name: a program name, a population count, or otherwise
                // the selected person's number.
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
                // Half the height in whole pixels. The chevron is centred vertically on it, 14
                // wide and 5 tall, with its point 10 from the right edge.
                const auto cy = (float) (r.getHeight() / 2);
                juce::Path arrow;
                arrow.startNewSubPath (box.getRight() - 17.0f, box.getY() + cy - 2.0f);
                arrow.lineTo (box.getRight() - 10.0f, box.getY() + cy + 3.0f);
                arrow.lineTo (box.getRight() - 3.0f, box.getY() + cy - 2.0f);
                g.setColour (juce::Colour (0xffffffff).withAlpha (0.9f));
                g.strokePath (arrow, juce::PathStrokeType (2.0f));
                // The font follows the box height but stops at 24. The text area loses 10 pixels
                // on the right.
                g.setFont (juce::Font (juce::FontOptions (juce::jmin (24.0f, (float) r.getHeight() - 3.0f))));
                g.drawFittedText (text, r.withTrimmedRight (10), juce::Justification::centred, 1);
                break;
            }
            case ControlKind::imageButtonStretched:
            case ControlKind::imageButtonProportional:
            {
                // downImages picks the down set for every button at once. A key missing from the
                // map makes at() throw std::out_of_range.
                const auto& picture = buttons.at (downImages ? c.downImage : c.normalImage);
                // Stretched buttons fill their rectangle exactly. Proportional ones are scaled to
                // fit with their aspect ratio kept, then centred.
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

    juce::Image renderDetailSheet (const juce::Image& preview, const std::map<juce::String, juce::Image>& buttons)
    {
        // Fixed layout: buttons in the left 700 pixels, figures from x = 720, and the crops along
        // the bottom from y = 630.
        juce::Image sheet (juce::Image::RGB, 1400, 1100, true);
        juce::Graphics g (sheet);
        g.fillAll (juce::Colour (0xff303840));
        // Lower-quality resampling smooths the tripled images less, so their individual pixels
        // stay easier to see.
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);

        // Every button image at three times its size, normal beside down.
        int x = 10, y = 10, rowHeight = 0;
        for (auto& c : controls())
        {
            // Skips controls without images and the ones named here. addPersonButton,
            // previousPersonButton and bassCutButton use the same image keys as nextPersonButton,
            // removePersonButton and activeButton.
            if (c.normalImage == nullptr || juce::String (c.name).startsWith ("previous") ||
                juce::String (c.name) == "addPersonButton" || juce::String (c.name) == "bassCutButton")
                continue;
            for (auto* name : { c.normalImage, c.downImage })
            {
                const auto& image = buttons.at (name);
                const auto w = image.getWidth() * 3, h = image.getHeight() * 3;
                // Starts a new row when the next image would pass x = 700; the row advances by its
                // tallest image plus 10. A 20 x 12 image, for example, takes 60 x 36.
                if (x + w > 700)
                {
                    x = 10;
                    y += rowHeight + 10;
                    rowHeight = 0;
                }
                g.drawImage (image, { (float) x, (float) y, (float) w, (float) h });
                x += w + 10;
                rowHeight = juce::jmax (rowHeight, h);
            }
        }

        // The figures on the display's field at marker sizes 61 x 45, 40 x 30 and 30 x 22, and at four times.
        const juce::Rectangle<int> field { 720, 10, 670, 400 };
        g.setColour (palette::displayField);
        g.fillRect (field);
        const auto figuresDir = juce::File::getCurrentWorkingDirectory().getChildFile ("resources/figures");
        int column = 0;
        for (auto* name : { "figureIdle", "figurePose1", "figurePose2", "figurePose3" })
        {
            std::unique_ptr<juce::Drawable> figure (
                juce::Drawable::createFromSVGFile (figuresDir.getChildFile (juce::String (name) + ".svg")));
            // A figure file that fails to load is skipped and takes no column.
            if (figure == nullptr)
                continue;
            // Columns are 165 apart. The three small boxes sit side by side and end 150 from the
            // column's left edge.
            const auto left = (float) (field.getX() + 10 + column * 165);
            for (auto box : { juce::Rectangle<float> (left, 30.0f, 61.0f, 45.0f),
                              juce::Rectangle<float> (left + 70.0f, 30.0f, 40.0f, 30.0f),
                              juce::Rectangle<float> (left + 120.0f, 30.0f, 30.0f, 22.0f),
                              juce::Rectangle<float> (left, 110.0f, 150.0f, 110.0f) })
            {
                figure->setTransformToFit (box, juce::RectanglePlacement::stretchToFit);
                figure->draw (g, 1.0f);
            }
            ++column;
        }

        // Four-times crops of the full-size preview: the person selector and a knob row, the output lamps.
        g.drawImage (preview.getClippedImage ({ 724, 515, 170, 115 }), { 10.0f, 630.0f, 680.0f, 460.0f });
        g.drawImage (preview.getClippedImage ({ 580, 56, 170, 115 }), { 720.0f, 630.0f, 680.0f, 460.0f });
        return sheet;
    }
} // namespace artwork
