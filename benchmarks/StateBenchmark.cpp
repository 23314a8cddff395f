// Host state and program switches: what a host waits for on session save, session load and program change.
// A restore holds the engine lock for its parameter pass, so its time also bounds how long blocks pass
// through unprocessed.
#include "core/PluginProcessor.h"

#include <benchmark/benchmark.h>

static void HostStateSave (benchmark::State& state)
{
    TollyvandrelAudioProcessor processor;
    juce::MemoryBlock block;

    for (auto _ : state)
    {
        processor.getStateInformation (block);
        benchmark::DoNotOptimize (block.getData());
    }
}
BENCHMARK (HostStateSave)->Unit (benchmark::kMicrosecond);

// Alternates between two programs' states, so every restore changes parameters and reaches the engine.
static void HostStateRestore (benchmark::State& state)
{
    TollyvandrelAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    juce::MemoryBlock states[2];

    for (int i = 0; i < 2; ++i)
    {
        processor.setCurrentProgram (i * 5);
        processor.getStateInformation (states[i]);
    }

    int next = 0;

    for (auto _ : state)
    {
        processor.setStateInformation (states[next].getData(), (int) states[next].getSize());
        next ^= 1;
    }
}
BENCHMARK (HostStateRestore)->Unit (benchmark::kMicrosecond);

static void ProgramSwitch (benchmark::State& state)
{
    TollyvandrelAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    int next = 5;

    for (auto _ : state)
    {
        processor.setCurrentProgram (next);
        next = next == 5 ? 0 : 5;
    }

    processor.stopTimer();
}
BENCHMARK (ProgramSwitch)->Unit (benchmark::kMicrosecond);
