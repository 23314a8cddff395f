/*
 * Paints the whole editor background into one RGB image of the design size. It draws a brushed
 * gradient window, the display bezel, seven titled section frames, the program strip, a brand
 * plate, knob bodies with captions, lamp bezels, and seats under the controls. BackgroundPainter
 * keeps one Graphics on the image, and paint() runs the layers in a fixed order so that later
 * layers cover earlier ones. Control positions are looked up by name from the control layout.
 * Every caption is recorded with its drawn bounds, and once painting is done, overlaps are
 * reported as warnings on stderr instead of failing.
 */
#include "ArtworkImages.h"

#include "ArtworkStyle.h"
#include "ControlLayout.h"
#include "KnobBody.h"

namespace artwork
{
    namespace
    {
        // The header band at the top of each section frame, which holds the title. The title
        // height and caption height below are font heights passed to drawFittedCaption.
        constexpr float headerHeight = 23.0f;
        constexpr float titleHeight = 16.0f;
        constexpr float captionHeight = 14.5f;
        constexpr float sectionCorner = 7.0f;

        // One titled frame, in design coordinates. paintSection draws every Section the same way.
        struct Section
        {
            juce::String title;
            juce::Rectangle<float> area;
        };

        // Section frames, left to right and top to bottom. Their edges leave every control's bounds, knob
        // scales included, inside one frame.
        const Section personSection { "person", { 572, 6, 274, 439 } };
        const Section reverbSection { "reverb", { 852, 6, 166, 304 } };
        const Section populationSection { "population", { 6, 453, 136, 74 } };
        const Section displaySection { "display", { 148, 453, 314, 74 } };
        const Section randomiseSection { "randomise", { 6, 535, 456, 117 } };
        const Section everyoneSection { "everyone", { 470, 453, 246, 199 } };
        const Section outputSection { "output", { 724, 453, 294, 199 } };
        // These three frames have no header band. They are drawn by their own painters rather than
        // by paintSection.
        const juce::Rectangle<float> brandPlate { 852, 318, 166, 127 };
        const juce::Rectangle<float> programStrip { 6, 660, 1012, 46 };
        const juce::Rectangle<float> displayBezel { 2, 2, 564, 447 };

        // Draws all background layers through one Graphics and collects the caption bounds for
        // checkCaptions. A painter is used once: construct it on an image, call paint() once, then
        // drop it.
        class BackgroundPainter
        {
        public:
            // The Graphics draws straight into the caller's image, so the painter must not outlive
            // that image.
            explicit BackgroundPainter (juce::Image& image)
                : g (image)
            {
            }

            // Order matters. The window fill comes first, then the frames, then what sits inside
            // them. The control seats come after the knobs and captions so their wells sit on top.
            // checkCaptions runs last so that it sees every caption.
            void paint()
            {
                paintWindow();
                paintDisplayBezel();
                for (auto* section : { &personSection, &reverbSection, &populationSection, &displaySection,
                                       &randomiseSection, &everyoneSection, &outputSection })
                    paintSection (*section);
                paintProgramStrip();
                paintBrand();
                paintPersonSection();
                paintReverbSection();
                paintRandomiseSection();
                paintEveryoneSection();
                paintOutputSection();
                paintControlSeats();
                checkCaptions();
            }

        private:
            juce::Graphics g;
            // The text and drawn glyph bounds of each caption, in the order they were drawn.
            juce::Array<std::pair<juce::String, juce::Rectangle<float>>> captions;

            void paintWindow()
            {
                g.setGradientFill (juce::ColourGradient (palette::windowTop, 0.0f, 0.0f, palette::windowBottom, 0.0f,
                                                         (float) designHeight, false));
                g.fillAll();
                // Fine horizontal brushing, barely visible, so that the face is not a flat plastic fill.
                juce::Random random (1712);
                // Every second row gets a white line with an alpha between 0.006 and 0.016.
                for (int y = 0; y < designHeight; y += 2)
                {
                    g.setColour (juce::Colours::white.withAlpha (0.006f + 0.01f * random.nextFloat()));
                    g.drawHorizontalLine (y, 0.0f, (float) designWidth);
                }
            }

            void paintDisplayBezel()
            {
                g.setColour (juce::Colours::black.withAlpha (0.6f));
                // A dark shadow one pixel larger and one pixel lower than the bezel, drawn before
                // the bezel itself.
                g.fillRoundedRectangle (displayBezel.expanded (1.0f).translated (0.0f, 1.0f), sectionCorner + 1.0f);
                g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1d3857), 0.0f, displayBezel.getY(),
                                                         juce::Colour (0xff0b1828), 0.0f, displayBezel.getBottom(),
                                                         false));
                g.fillRoundedRectangle (displayBezel, sectionCorner);
                g.setColour (palette::sectionEdge);
                g.drawRoundedRectangle (displayBezel.reduced (0.5f), sectionCorner, 1.0f);

                // The person display covers this field and paints its own grid; this shows while it loads.
                const auto& panel = control ("panel");
                g.setColour (juce::Colours::black);
                g.fillRect (panel.bounds().expanded (1.0f));
                g.setColour (palette::displayField);
                g.fillRect (panel.bounds());
            }

            void paintSection (const Section& section)
            {
                const auto area = section.area;
                g.setColour (juce::Colours::black.withAlpha (0.55f));
                // Drop shadow: one pixel larger than the frame and 1.5 pixels lower.
                g.fillRoundedRectangle (area.expanded (1.0f).translated (0.0f, 1.5f), sectionCorner + 1.0f);
                g.setGradientFill (juce::ColourGradient (palette::sectionTop, 0.0f, area.getY(), palette::sectionBottom,
                                                         0.0f, area.getBottom(), false));
                g.fillRoundedRectangle (area, sectionCorner);

                // Header band with the title in the display face and an orange mark before it.
                auto header = area.withHeight (headerHeight);
                {
                    // The clip is restored when this block ends, so the later rules and title are
                    // not limited to the header.
                    juce::Graphics::ScopedSaveState state (g);
                    juce::Path clip;
                    // Only the top two corners are rounded, so the header fill follows the frame's
                    // rounded top and ends square along its lower edge.
                    clip.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), headerHeight, sectionCorner,
                                              sectionCorner, true, true, false, false);
                    g.reduceClipRegion (clip);
                    g.setGradientFill (juce::ColourGradient (palette::headerFill.brighter (0.15f), 0.0f, header.getY(),
                                                             palette::headerFill, 0.0f, header.getBottom(), false));
                    g.fillRect (header);
                }
                g.setColour (palette::sectionEdge.withAlpha (0.7f));
                g.drawHorizontalLine ((int) header.getBottom(), area.getX() + 1.0f, area.getRight() - 1.0f);
                g.setColour (palette::orange);
                // A 3×11 orange mark, 9 pixels in from the frame edge and centred on the header.
                // The title begins at 17 pixels, leaving a 5-pixel gap after the mark.
                g.fillRoundedRectangle ({ area.getX() + 9.0f, header.getCentreY() - 5.5f, 3.0f, 11.0f }, 1.0f);
                addCaption (section.title.toUpperCase(), header.withTrimmedLeft (17.0f).withTrimmedRight (8.0f),
                            titleHeight, palette::title, juce::Justification::centredLeft);

                g.setColour (juce::Colours::white.withAlpha (0.08f));
                // A faint light line one pixel below the dark header rule, which makes the rule
                // look engraved.
                g.drawHorizontalLine ((int) header.getBottom() + 1, area.getX() + 1.0f, area.getRight() - 1.0f);
                g.setColour (palette::sectionEdge);
                g.drawRoundedRectangle (area.reduced (0.5f), sectionCorner, 1.0f);
            }

            void paintProgramStrip()
            {
                const auto area = programStrip;
                g.setColour (juce::Colours::black.withAlpha (0.55f));
                g.fillRoundedRectangle (area.expanded (1.0f).translated (0.0f, 1.5f), sectionCorner + 1.0f);
                g.setGradientFill (juce::ColourGradient (palette::headerFill.brighter (0.2f), 0.0f, area.getY(),
                                                         palette::headerFill.darker (0.3f), 0.0f, area.getBottom(),
                                                         false));
                g.fillRoundedRectangle (area, sectionCorner);
                g.setColour (palette::sectionEdge);
                g.drawRoundedRectangle (area.reduced (0.5f), sectionCorner, 1.0f);

                // The wordmark at the right end of the strip, after a small ring of persons.
                const juce::Rectangle<float> mark { 640, area.getY(), 366, area.getHeight() };
                // The wordmark is right-justified within x 640 to 1006. Its returned glyph bounds
                // place the ring 22 pixels left of the first letter, however wide the text ends
                // up.
                const auto bounds = addCaption ("TOLLYVANDREL", mark, 24.0f, palette::title.withAlpha (0.92f),
                                                juce::Justification::centredRight);
                personRing ({ bounds.getX() - 22.0f, area.getCentreY() }, 11.0f, 24, 1.6f);
            }

            void paintBrand()
            {
                const auto area = brandPlate;
                g.setColour (juce::Colours::black.withAlpha (0.45f));
                g.fillRoundedRectangle (area.translated (0.0f, 1.5f), sectionCorner);
                g.setGradientFill (juce::ColourGradient (juce::Colour (0xff10243b), 0.0f, area.getY(),
                                                         juce::Colour (0xff0a1729), 0.0f, area.getBottom(), false));
                g.fillRoundedRectangle (area, sectionCorner);
                g.setColour (palette::sectionEdge.withAlpha (0.6f));
                g.drawRoundedRectangle (area.reduced (0.5f), sectionCorner, 1.0f);

                // Sixty persons in a ring, one of them picked out in the selection orange.
                const juce::Point<float> centre { area.getCentreX(), area.getY() + 50.0f };
                // The ring is centred 50 pixels below the plate top with a radius of 34. The
                // circle drawn next has a diameter of 40, so it sits inside the inner dots at 34 ×
                // 0.82 ≈ 28. The caption starts 96 pixels down, below the ring.
                personRing (centre, 34.0f, 60, 3.2f);
                g.setColour (palette::lightBlue.withAlpha (0.25f));
                g.drawEllipse (juce::Rectangle<float> (40.0f, 40.0f).withCentre (centre), 1.0f);
                addCaption ("ensemble", { area.getX(), area.getY() + 96.0f, area.getWidth(), 20.0f }, captionHeight,
                            palette::captionDim, juce::Justification::centred);
            }

            void personRing (juce::Point<float> centre, float radius, int count, float dot)
            {
                // The highlighted dot is number count/8: dot 3 of 24, and dot 7 of 60. Angles
                // start at the top and run clockwise, so these dots sit at 45° and 42°. Odd dots
                // sit on an inner ring at 0.82 of the radius and are drawn dimmer, which gives the
                // ring a zigzag.
                const auto picked = count / 8;
                for (int i = 0; i < count; ++i)
                {
                    const auto angle = juce::MathConstants<float>::twoPi * (float) i / (float) count;
                    const auto ring = i % 2 == 0 ? radius : radius * 0.82f;
                    const auto p = centre.getPointOnCircumference (ring, angle);
                    g.setColour (i == picked ? palette::orange
                                             : palette::lightBlue.withAlpha (i % 2 == 0 ? 0.75f : 0.45f));
                    // The highlighted dot is drawn 1.55 times larger as well as orange.
                    const auto size = i == picked ? dot * 1.55f : dot;
                    g.fillEllipse (juce::Rectangle<float> (size, size).withCentre (p));
                }
            }

            // Draws a knob body at the control's layout position. An empty caption skips the label
            // and leaves only the body.
            void knob (const char* name, const juce::String& caption)
            {
                const auto& c = control (name);
                drawKnobBody (g, c.centre(), c.design.width);
                if (caption.isNotEmpty())
                {
                    // The caption's top sits 3 pixels below the knob's scale radius, in a box 72
                    // pixels wide centred on the knob.
                    const auto top = c.centre().y + knobScaleRadius (c.design.width) + 3.0f;
                    addCaption (caption, { c.centre().x - 36.0f, top, 72.0f, 16.0f }, captionHeight, palette::caption,
                                juce::Justification::centredTop);
                }
            }

            // A small heading inside a section with a rule running to the section's right edge.
            void subHeading (const juce::String& text, juce::Rectangle<float> area)
            {
                // The rule starts 8 pixels after the heading's drawn glyphs, so it follows the
                // actual text width rather than the area given.
                const auto bounds =
                    addCaption (text.toUpperCase(), area, 11.5f, palette::captionDim, juce::Justification::centredLeft);
                g.setColour (palette::sectionEdge.withAlpha (0.85f));
                g.fillRect (juce::Rectangle<float> (bounds.getRight() + 8.0f, area.getCentreY(),
                                                    area.getRight() - bounds.getRight() - 8.0f, 1.0f));
            }

            void paintPersonSection()
            {
                const auto area = personSection.area;
                // Selector plate: solo, the person number and its arrows.
                const juce::Rectangle<float> plate { area.getX() + 10.0f, 58.0f, area.getWidth() - 20.0f, 44.0f };
                g.setColour (juce::Colours::black.withAlpha (0.25f));
                g.fillRoundedRectangle (plate, 5.0f);
                g.setColour (palette::sectionEdge.withAlpha (0.45f));
                g.drawRoundedRectangle (plate.reduced (0.5f), 5.0f, 1.0f);
                addCaption ("select", { plate.getX() + 6.0f, plate.getY(), 60.0f, plate.getHeight() }, captionHeight,
                            palette::caption, juce::Justification::centredLeft);

                const auto left = area.getX() + 12.0f, width = area.getWidth() - 24.0f;
                // Headings sit at fixed y positions while the knobs come from the layout. Moving
                // either can make them collide, which checkCaptions then reports.
                subHeading ("frequency shift", { left, 112.0f, width, 16.0f });
                knob ("personShift", "shift");
                knob ("personShiftModGain", "mod gain");
                knob ("personShiftModSpeed", "mod speed");
                subHeading ("delay", { left, 224.0f, width, 16.0f });
                knob ("personDelay", "delay");
                knob ("personDelayModGain", "mod gain");
                knob ("personDelayModSpeed", "mod speed");
                subHeading ("level and place", { left, 334.0f, width, 16.0f });
                knob ("personPan", "pan");
                knob ("personGain", "gain");
            }

            void paintReverbSection()
            {
                const auto area = reverbSection.area;
                knob ("reverbWetSlider", "gain");
                knob ("reverbSizeSlider", "size");
                // Same absolute-y pattern as the person section, inset 12 pixels inside the reverb
                // frame.
                subHeading ("tone", { area.getX() + 12.0f, 182.0f, area.getWidth() - 24.0f, 16.0f });
                knob ("reverbLowCutSlider", "low cut");
                knob ("reverbHighCutSlider", "high cut");
            }

            void paintRandomiseSection()
            {
                knob ("randLowerSlider", "lower");
                knob ("randUpperSlider", "upper");
            }

            void paintEveryoneSection()
            {
                const auto area = everyoneSection.area;
                subHeading ("all persons", { area.getX() + 12.0f, 484.0f, area.getWidth() - 24.0f, 16.0f });
                knob ("spreadSlider", "spread");
                knob ("pitchAllSlider", "shift");
            }

            void paintOutputSection()
            {
                // Two headings side by side within the output section, which spans x 724 to 1018:
                // "state" over the lamps and "mix" over the dry and wet knobs.
                subHeading ("state", { 736.0f, 484.0f, 88.0f, 16.0f });
                subHeading ("mix", { 836.0f, 484.0f, 170.0f, 16.0f });
                knob ("drySlider", "dry");
                knob ("wetSlider", "wet");
                lampCaption ("activeButton", "active");
                // The newline splits this caption over two lines, because the lamp's 44-pixel
                // caption box is too narrow for both words.
                lampCaption ("bassCutButton", "bass\ncut");
                lampCaption ("clipLed", "clip");
            }

            void lampCaption (const char* name, const juce::String& caption)
            {
                const auto& c = control (name);
                // The bezel is 3 pixels larger than the control on every side. A corner radius of
                // half its height gives it fully rounded ends.
                const auto bezel = c.bounds().expanded (3.0f);
                g.setColour (juce::Colours::black.withAlpha (0.5f));
                g.fillRoundedRectangle (bezel, bezel.getHeight() * 0.5f);
                g.setColour (palette::sectionEdge.withAlpha (0.7f));
                g.drawRoundedRectangle (bezel.reduced (0.5f), bezel.getHeight() * 0.5f, 1.0f);
                // Lamps stand closer together than knobs: a caption wider than its lamp's share breaks in lines.
                auto top = c.bounds().getBottom() + 8.0f;
                // Each line goes 14.5 pixels below the one before, in a 44-pixel box centred on
                // the lamp.
                for (auto& line : juce::StringArray::fromLines (caption))
                {
                    addCaption (line, { c.centre().x - 22.0f, top, 44.0f, 16.0f }, captionHeight, palette::caption,
                                juce::Justification::centredTop);
                    top += captionHeight;
                }
            }

            // Seats under the controls that draw on top of the face: dark frames under the labels and combo
            // boxes (their text is white), recesses under the RGB button images.
            void paintControlSeats()
            {
                // Every control in the layout is visited. Which seat it gets depends only on its
                // kind and, for image buttons, on the name of its normal image.
                for (auto& c : controls())
                {
                    switch (c.kind)
                    {
                    case ControlKind::label:
                        drawWell (g, c.bounds(), 4.0f, palette::well);
                        break;
                    case ControlKind::comboBox:
                        // The combo-box well is one pixel larger than the box and filled with the
                        // combo background colour.
                        drawWell (g, c.bounds().expanded (1.0f), 4.0f, palette::comboBackground);
                        break;
                    case ControlKind::imageButtonStretched:
                    case ControlKind::imageButtonProportional:
                        // The pill and ledOff images are ARGB with transparent corners, so they
                        // get no recess. The other image buttons are RGB images whose corners are
                        // filled with the socket colour, and the recess drawn here matches those
                        // corners.
                        if (juce::String (c.normalImage) != "pill" && juce::String (c.normalImage) != "ledOff")
                            drawWell (g, c.bounds().expanded (1.0f), 4.0f, palette::socket);
                        break;
                    // Knob bodies are drawn by knob(), and the panel's field by paintDisplayBezel,
                    // so nothing is drawn here for them.
                    case ControlKind::knob:
                    case ControlKind::panel:
                        break;
                    }
                }
            }

            juce::Rectangle<float> addCaption (const juce::String& text, juce::Rectangle<float> area, float height,
                                               juce::Colour colour, juce::Justification justification)
            {
                // Every caption the background shows goes through here, so checkCaptions sees all
                // of them.
                const auto bounds = drawFittedCaption (g, text, area, height, colour, justification);
                captions.add ({ text, bounds });
                return bounds;
            }

            // Captions must not reach under a control, which would hide them, nor run into each other.
            void checkCaptions()
            {
                // Each caption is tested against every control's bounds. Each pair of captions is
                // tested once (j > i), with one caption's bounds grown by 5 pixels, so captions
                // closer than that count as touching. Problems are only printed; the image is
                // still produced.
                for (int i = 0; i < captions.size(); ++i)
                {
                    const auto& [text, bounds] = captions.getReference (i);
                    for (auto& c : controls())
                        if (bounds.intersects (c.bounds()))
                            std::fprintf (stderr, "warning: caption \"%s\" overlaps %s\n", text.toRawUTF8(), c.name);
                    for (int j = i + 1; j < captions.size(); ++j)
                        if (bounds.expanded (5.0f).intersects (captions.getReference (j).second))
                            std::fprintf (stderr, "warning: captions \"%s\" and \"%s\" touch\n", text.toRawUTF8(),
                                          captions.getReference (j).first.toRawUTF8());
                }
            }
        };
    } // namespace

    juce::Image paintBackground()
    {
        // A cleared RGB image at the design size. The background is fully opaque, so it needs no
        // alpha channel.
        juce::Image image (juce::Image::RGB, designWidth, designHeight, true);
        BackgroundPainter (image).paint();
        return image;
    }
} // namespace artwork
