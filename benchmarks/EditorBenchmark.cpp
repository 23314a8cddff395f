// Opening and closing the editor, as a host does whenever the user shows the plug-in window. Painting it is
// measured with the person display.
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
