// Paints the editor's images and writes its person figures.
//
//   TollyvandrelArtwork <repository root> [--preview <folder>]
//
// Rewrites resources/images/*.png and resources/figures/*.svg under the root, reading the display typeface
// from resources/fonts. With --preview it also writes the face with every control drawn on it, at full and
// half size, normal and down states, into the folder.

#include "ArtworkImages.h"
#include "ArtworkStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
    void writePng (const juce::Image& image, const juce::File& file)
    {
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;
        if (out.failedToOpen() || ! png.writeImageToStream (image, out))
        {
            std::fprintf (stderr, "cannot write %s\n", file.getFullPathName().toRawUTF8());
            std::exit (1);
        }
    }

    void writeText (const juce::String& text, const juce::File& file)
    {
        if (! file.replaceWithText (text, false, false, "\n"))
        {
            std::fprintf (stderr, "cannot write %s\n", file.getFullPathName().toRawUTF8());
            std::exit (1);
        }
    }

    // The editor scales each figure to its marker by the figure's drawable bounds: they must be the view box.
    void checkFigure (const juce::String& name, const juce::String& svg)
    {
        auto drawable = juce::Drawable::createFromImageData (svg.toRawUTF8(), svg.getNumBytesAsUTF8());
        if (drawable == nullptr || drawable->getDrawableBounds() != juce::Rectangle<float> (0.0f, 0.0f, 60.0f, 44.0f))
            std::fprintf (stderr, "warning: figure %s does not span its view box\n", name.toRawUTF8());
    }
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 2 && ! (argc == 4 && juce::String (argv[2]) == "--preview"))
    {
        std::fprintf (stderr, "usage: %s <repository root> [--preview <folder>]\n", argv[0]);
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI framework;

    const auto here = juce::File::getCurrentWorkingDirectory();
    const auto root = here.getChildFile (argv[1]);
    const auto previewDir = argc == 4 ? here.getChildFile (argv[3]) : juce::File();
    root.setAsCurrentWorkingDirectory();
    artwork::loadDisplayTypeface (root.getChildFile ("resources/fonts/RussoOne-Regular.ttf"));

    const auto imagesDir = root.getChildFile ("resources/images");
    const auto figuresDir = root.getChildFile ("resources/figures");
    imagesDir.createDirectory();
    figuresDir.createDirectory();

    const auto background = artwork::paintBackground();
    writePng (background, imagesDir.getChildFile ("background.png"));
    const auto buttons = artwork::paintButtonImages();
    for (auto& [name, image] : buttons)
        writePng (image, imagesDir.getChildFile (name + ".png"));

    for (auto& [name, svg] : artwork::drawFigures())
    {
        checkFigure (name, svg);
        writeText (svg, figuresDir.getChildFile (name + ".svg"));
    }

    if (argc == 4)
    {
        previewDir.createDirectory();
        for (int width : { 1024, 512 })
            for (bool down : { false, true })
                writePng (artwork::renderPreview (background, buttons, width, down),
                          previewDir.getChildFile ("preview-" + juce::String (width) + (down ? "-down" : "") + ".png"));
        writePng (artwork::renderDetailSheet (artwork::renderPreview (background, buttons, 1024, true), buttons),
                  previewDir.getChildFile ("details.png"));
    }
    return 0;
}
