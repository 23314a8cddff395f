// Opening and closing the editor, as a host does whenever the user shows the plug-in window, and one full
// paint of the window at full size.
#include "core/PluginProcessor.h"
#include "editor/PluginEditor.h"

#include <benchmark/benchmark.h>

static void EditorOpenAndClose (benchmark::State& state)
{
    TollyvandrelAudioProcessor processor;

    for (auto _ : state)
    {
        TollyvandrelAudioProcessorEditor editor (processor);
        benchmark::DoNotOptimize (&editor);
    }
}
BENCHMARK (EditorOpenAndClose)->Unit (benchmark::kMillisecond);

static void EditorPaintAtFullSize (benchmark::State& state)
{
    TollyvandrelAudioProcessor processor;
    processor.uiHeight = 712;
    TollyvandrelAudioProcessorEditor editor (processor);
    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        editor.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelAt (0, 0));
    }
}
BENCHMARK (EditorPaintAtFullSize)->Unit (benchmark::kMillisecond);
