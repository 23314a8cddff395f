/*
 * Builds the person figures as small SVG documents, each a string made from graphics-library paths
 * converted to SVG path text. A Pose sets the arm angles, head tilt and mouth. figure() builds the
 * shapes in painting order, and shape() and darkShape() turn each one into a path element,
 * printing a warning on stderr when it would spill out of the 60 x 44 view box. drawFigures()
 * returns the idle figure and three singing poses, keyed by name.
 */
#include "ArtworkImages.h"

#include "ArtworkStyle.h"

namespace artwork
{
    namespace
    {
        // Units of the figures' 60 x 44 view box. Every shape, its outline included, stays inside the box so
        // that the unfilled frame rectangle alone fixes the drawable's bounds.
        const juce::Colour skin { 0xfff3f6fa };
        const juce::Colour cloth { 0xffcfdbe9 };
        const juce::Colour dark { 0xff1b1d22 };
        // Stroke width in view-box units. Half of it, 0.9, lies outside each outlined path, and
        // checkInsideViewBox counts that margin.
        constexpr float outlineWidth = 1.8f;

        struct Pose
        {
            float leftArmAngle;  // radians, clockwise from straight down
            float rightArmAngle; // radians, counter-clockwise from straight down
            float headTilt;      // radians, clockwise
            // Mouth ellipse in untilted view-box coordinates. It is rotated together with the
            // head, and unused when the figure is drawn without a mouth.
            juce::Rectangle<float> mouth;
        };

        // Formats to two decimals, then strips trailing zeros and a bare point. So 1.50 gives
        // "1.5", 2.00 gives "2", and -0.001 goes from "-0.00" to "-0" and finally to "0".
        juce::String number (float value)
        {
            auto text = juce::String (value, 2);
            // The '.' test stops stripping once the point is gone. "10.00" goes to "10.0", then
            // "10.", then "10", and stops there instead of becoming "1".
            while (text.containsChar ('.') && (text.endsWithChar ('0') || text.endsWithChar ('.')))
                text = text.dropLastCharacters (1);
            return text == "-0" ? "0" : text;
        }

        // SVG path data with absolute commands; the framework's own path text is not SVG.
        juce::String pathData (const juce::Path& path)
        {
            juce::StringArray parts;
            juce::Path::Iterator it (path);
            // Walks the path's elements in order and turns each into one absolute command; the
            // commands are joined with spaces. The torso, for example, starts "M16 42 C16 32 21
            // 26.5 30 26.5".
            while (it.next())
            {
                using E = juce::Path::Iterator;
                switch (it.elementType)
                {
                case E::startNewSubPath:
                    parts.add ("M" + number (it.x1) + " " + number (it.y1));
                    break;
                case E::lineTo:
                    parts.add ("L" + number (it.x1) + " " + number (it.y1));
                    break;
                case E::quadraticTo:
                    parts.add ("Q" + number (it.x1) + " " + number (it.y1) + " " + number (it.x2) + " " +
                               number (it.y2));
                    break;
                case E::cubicTo:
                    parts.add ("C" + number (it.x1) + " " + number (it.y1) + " " + number (it.x2) + " " +
                               number (it.y2) + " " + number (it.x3) + " " + number (it.y3));
                    break;
                case E::closePath:
                    parts.add ("Z");
                    break;
                }
            }
            return parts.joinIntoString (" ");
        }

        // Writes the colour as "#rrggbb" in lower case. Passing false leaves out the alpha, so any
        // transparency is dropped.
        juce::String hex (juce::Colour colour) { return "#" + colour.toDisplayString (false).toLowerCase(); }

        void checkInsideViewBox (const juce::Path& path, float outline)
        {
            // The box starts at the origin. The bounds grow by half the stroke width because the
            // stroke is centred on the outline.
            if (! juce::Rectangle<float> (60.0f, 44.0f).contains (path.getBounds().expanded (outline * 0.5f)))
                std::fprintf (stderr, "warning: a figure shape leaves the view box\n");
        }

        juce::String shape (const juce::Path& path, juce::Colour fill, juce::Colour outline)
        {
            checkInsideViewBox (path, outlineWidth);
            return "  <path d=\"" + pathData (path) + "\" fill=\"" + hex (fill) + "\" stroke=\"" + hex (outline) +
                   "\" stroke-width=\"" + number (outlineWidth) + "\" stroke-linejoin=\"round\"/>\n";
        }

        juce::String darkShape (const juce::Path& path)
        {
            // Dark shapes have no stroke, so their bounds are checked with no margin.
            checkInsideViewBox (path, 0.0f);
            return "  <path d=\"" + pathData (path) + "\" fill=\"" + hex (dark) + "\"/>\n";
        }

        juce::Path arm (juce::Point<float> shoulder, float angle)
        {
            juce::Path capsule;
            // A 6 x 13.5 capsule with corner radius 3, so both ends are semicircles. It hangs down
            // from the origin with 1.5 units above it. Rotating about the origin and then moving
            // to the shoulder makes the shoulder its pivot.
            capsule.addRoundedRectangle (-3.0f, -1.5f, 6.0f, 13.5f, 3.0f);
            capsule.applyTransform (juce::AffineTransform::rotation (angle).translated (shoulder));
            return capsule;
        }

        juce::String figure (juce::Colour outline, const Pose& pose, bool withMouth)
        {
            const juce::Point<float> neck { 30.0f, 26.5f };
            // Rotating the head, eyes and mouth about the neck point keeps them together and
            // joined to the torso as the head tilts.
            const auto tilt = juce::AffineTransform::rotation (pose.headTilt, neck.x, neck.y);

            juce::Path torso;
            // Two cubics rise from the bottom corners at (16, 42) and (44, 42) and meet at the
            // neck, giving rounded shoulders.
            torso.startNewSubPath (16.0f, 42.0f);
            torso.cubicTo (16.0f, 32.0f, 21.0f, 26.5f, 30.0f, 26.5f);
            torso.cubicTo (39.0f, 26.5f, 44.0f, 32.0f, 44.0f, 42.0f);
            torso.closeSubPath();

            juce::Path head;
            head.addEllipse (21.5f, 3.5f, 17.0f, 19.0f);
            head.applyTransform (tilt);

            juce::Path eyes;
            eyes.addEllipse (25.2f, 10.4f, 2.6f, 3.2f);
            eyes.addEllipse (32.2f, 10.4f, 2.6f, 3.2f);
            eyes.applyTransform (tilt);

            juce::String svg;
            // Later elements paint over earlier ones. The arms come first so the torso hides their
            // upper ends, then the head goes over the torso, and the dark eyes and mouth go on
            // top. The right arm's angle is negated because its pose angle runs counter-clockwise,
            // while a positive rotation turns clockwise on screen.
            svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 60 44\" width=\"60\" height=\"44\">\n"
                << "  <rect x=\"0\" y=\"0\" width=\"60\" height=\"44\" fill=\"none\"/>\n"
                << shape (arm ({ 19.5f, 31.0f }, pose.leftArmAngle), cloth, outline)
                << shape (arm ({ 40.5f, 31.0f }, -pose.rightArmAngle), cloth, outline) << shape (torso, cloth, outline)
                << shape (head, skin, outline) << darkShape (eyes);
            if (withMouth)
            {
                juce::Path mouth;
                mouth.addEllipse (pose.mouth);
                mouth.applyTransform (tilt);
                svg << darkShape (mouth);
            }
            svg << "</svg>\n";
            return svg;
        }
    } // namespace

    std::map<juce::String, juce::String> drawFigures()
    {
        constexpr float pi = juce::MathConstants<float>::pi;
        // Arms: 0 hangs straight down, pi points straight up. The poses swing the arms and the head and open
        // the mouth, so that the selected person seems to sing along.
        const Pose idle { 0.35f, 0.35f, 0.0f, {} };
        // Fields are left arm, right arm, head tilt and mouth. At 0.75 pi the left arm is past
        // horizontal, which is pi / 2, and points upward while the right arm stays near rest.
        const Pose pose1 { 0.75f * pi, 0.4f, -0.12f, { 28.0f, 16.8f, 4.0f, 2.6f } };
        const Pose pose2 { 0.82f * pi, 0.82f * pi, 0.0f, { 27.2f, 16.0f, 5.6f, 4.6f } };
        const Pose pose3 { 0.4f, 0.75f * pi, 0.12f, { 27.8f, 15.8f, 4.4f, 4.4f } };

        std::map<juce::String, juce::String> figures;
        // The idle figure gets a black outline and no mouth; the three poses share the palette's
        // orange outline and open mouths.
        figures["figureIdle"] = figure (juce::Colours::black, idle, false);
        figures["figurePose1"] = figure (palette::orange, pose1, true);
        figures["figurePose2"] = figure (palette::orange, pose2, true);
        figures["figurePose3"] = figure (palette::orange, pose3, true);
        return figures;
    }
} // namespace artwork
