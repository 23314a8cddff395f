#include "editor/PluginEditor.h"

#include "core/PluginProcessor.h"

namespace
{
    juce::Image drawBackground (int width, int height)
    {
        juce::Image image (juce::Image::RGB, width, height, true);
        juce::Graphics g (image);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff23262b), 0.0f, 0.0f, juce::Colour (0xff0f1013), 0.0f,
                                                 (float) height, false));
        g.fillAll();
        g.setColour (juce::Colour (0xffdaa520));
        g.setFont (juce::Font (48.0f, juce::Font::bold));
        g.drawText ("Tollyvandrel", 0, 0, width, height / 4, juce::Justification::centred);
        return image;
    }
} // namespace

TollyvandrelAudioProcessorEditor::TollyvandrelAudioProcessorEditor (TollyvandrelAudioProcessor& processor)
    : juce::AudioProcessorEditor (processor)
    , audioProcessor (processor)
    , background (drawBackground (1024, 712))
{
    designWidth = background.getWidth();
    designHeight = background.getHeight();
    aspectRatio = (float) designWidth / (float) designHeight;

    setResizable (true, true);
    getConstrainer()->setFixedAspectRatio (aspectRatio);
    setResizeLimits (designWidth / 2, designHeight / 2, designWidth, designHeight);

    const int storedHeight = audioProcessor.uiHeight.load();
    setSizeFromHeight (storedHeight > 0 ? storedHeight : (2 * designHeight) / 3);
}

TollyvandrelAudioProcessorEditor::~TollyvandrelAudioProcessorEditor() = default;

void TollyvandrelAudioProcessorEditor::setSizeFromHeight (int height)
{
    aspectRatio = (float) background.getWidth() / (float) background.getHeight();
    setSize ((int) ((float) height * aspectRatio), height);
}

void TollyvandrelAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.drawImage (background, getLocalBounds().toFloat());
}

void TollyvandrelAudioProcessorEditor::resized()
{
    if (isVisible() && getHeight() > 0)
        audioProcessor.uiHeight = getHeight();
}
