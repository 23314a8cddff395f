// Renders the plug-in window of a fresh instance at full size, without a display, and writes it as PNG.
// Usage: TollyvandrelEditorSnapshot <output.png>
#include "core/PluginProcessor.h"
#include "editor/PluginEditor.h"

#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: TollyvandrelEditorSnapshot <output.png>\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juceRuntime;
    const auto output = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);

    TollyvandrelAudioProcessor processor;
    processor.uiHeight = 712;
    juce::Image picture;

    {
        TollyvandrelAudioProcessorEditor editor (processor);

        // A few ticks of the editor's poll and the figures' animation, as an open window would have had.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (350);
        picture = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    }

    output.deleteFile();
    juce::FileOutputStream stream (output);
    juce::PNGImageFormat png;

    if (! stream.openedOk() || ! png.writeImageToStream (picture, stream))
    {
        std::cerr << "could not write " << output.getFullPathName() << "\n";
        return 1;
    }

    std::cout << "Wrote " << output.getFullPathName() << " (" << picture.getWidth() << " x " << picture.getHeight()
              << ")\n";
    return 0;
}
