// The whole plug-in at 48 kHz stereo, block 512, on seeded noise: what a host pays per instance.
#include "core/ParameterTable.h"
#include "core/PluginProcessor.h"
#include "engine/SimdPath.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;

    void set (TollyvandrelAudioProcessor& processor, const juce::String& id, float normalised)
    {
        processor.valueTreeState.getParameter (id)->setValueNotifyingHost (normalised);
    }

    // Full load: sixty persons with delays, modulation and shifts, spread and reverb on. Every parameter is
    // set after prepare so that all coefficients are those of 48 kHz.
    std::unique_ptr<TollyvandrelAudioProcessor> makeProcessor (int population, bool spreadOn, bool reverbOn)
    {
        auto processor = std::make_unique<TollyvandrelAudioProcessor>();
        std::srand (1);
        processor->prepareToPlay (rate, blockSize);

        juce::Random random (7);
        for (int person = 0; person < ParameterTable::numPersons; ++person)
            for (int k = 0; k < ParameterTable::parametersPerPerson; ++k)
                set (*processor, ParameterTable::personParameterId (person, k), random.nextFloat());

        set (*processor, "parPopulation", (float) population / 60.0f);
        set (*processor, "parGlobalWet", 0.5f);
        set (*processor, "parGlobalDry", 0.3f);
        set (*processor, "parAllpassSpread", spreadOn ? 0.6f : 0.0f);
        set (*processor, "parPitchAll", 0.55f);
        set (*processor, "parReverbWet", reverbOn ? 0.5f : 0.0f);
        set (*processor, "parReverbSize", 0.6f);
        set (*processor, "parReverbHighCut", 0.8f);
        set (*processor, "parReverbLowCut", 0.1f);
        set (*processor, "parBassCut", 1.0f);
        return processor;
    }

    juce::AudioBuffer<float> noise()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::Random random (3);
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (channel, i, random.nextFloat() * 0.5f - 0.25f);
        return buffer;
    }

    void reportPerFrame (benchmark::State& state)
    {
        const auto frames = (double) state.iterations() * blockSize;
        state.SetItemsProcessed ((int64_t) frames);
        state.counters["time_per_frame"] =
            benchmark::Counter (frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.counters["realtime_factor"] = benchmark::Counter (frames / rate, benchmark::Counter::kIsRate);
    }

    void runBlocks (benchmark::State& state, TollyvandrelAudioProcessor& processor)
    {
        const auto input = noise();
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        for (auto _ : state)
        {
            buffer.makeCopyOf (input, true);
            processor.processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }

        reportPerFrame (state);
        // Voices, reverb and spread all take the engine's active path.
        state.SetLabel (std::string ("path: ") + SimdPaths::name (SimdPaths::active()));
    }
} // namespace

// Sixty persons, spread and reverb on.
static void FullLoad (benchmark::State& state)
{
    auto processor = makeProcessor (60, true, true);
    runBlocks (state, *processor);

    const double engineBytes = (double) sizeof (TollyvandrelAudioProcessor) + (double) sizeof (FdnReverb) +
                               2.0 * processor->inputCopyCapacity * sizeof (float);
    double spreadBytes = 0.0;
    for (auto& channel : processor->spreadUnits)
        for (auto& unit : channel)
            spreadBytes += unit.getCapacity() * (double) sizeof (float);
    state.counters["engine_MiB"] = (engineBytes + spreadBytes) / (1024.0 * 1024.0);
}
BENCHMARK (FullLoad)->Unit (benchmark::kMicrosecond);

// Full load on each instruction set this processor offers: 0 scalar, 1 SSE2, 2 AVX2, 3 AVX-512.
static void FullLoadOnPath (benchmark::State& state)
{
    const auto path = (SimdPath) state.range (0);

    if (! SimdPaths::isAvailable (path))
    {
        state.SkipWithError ("path not available on this processor");
        return;
    }

    const SimdPaths::ScopedCeiling ceiling (path); // as on a processor that offers at most this path
    auto processor = makeProcessor (60, true, true);
    runBlocks (state, *processor);
}
BENCHMARK (FullLoadOnPath)->DenseRange (0, 3)->Unit (benchmark::kMicrosecond);

// Cost per person and shared cost: the population sweep.
static void PopulationSweep (benchmark::State& state)
{
    auto processor = makeProcessor ((int) state.range (0), true, true);
    runBlocks (state, *processor);
}
BENCHMARK (PopulationSweep)->Arg (1)->Arg (15)->Arg (30)->Arg (45)->Arg (60)->Unit (benchmark::kMicrosecond);

// The spread stage's share: sixty persons and reverb, spread on (1) or off (0).
static void SpreadOnOff (benchmark::State& state)
{
    auto processor = makeProcessor (60, state.range (0) != 0, true);
    runBlocks (state, *processor);
}
BENCHMARK (SpreadOnOff)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

// The reverb's share: sixty persons and spread, reverb wet (1) or at 0 (0, the network still runs).
static void ReverbWetOrZero (benchmark::State& state)
{
    auto processor = makeProcessor (60, true, state.range (0) != 0);
    runBlocks (state, *processor);
}
BENCHMARK (ReverbWetOrZero)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

// The worst block over 10 s of audio at full load, with a fade-out that ends in an engine reset half way.
static void WorstBlockOverTenSeconds (benchmark::State& state)
{
    double worstMicroseconds = 0.0;

    for (auto _ : state)
    {
        state.PauseTiming();
        auto processor = makeProcessor (60, true, true);
        const auto input = noise();
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        const int blocks = (int) (10.0 * rate / blockSize);
        state.ResumeTiming();

        for (int block = 0; block < blocks; ++block)
        {
            if (block == blocks / 2)
                set (*processor, "parActive", 0.0f);

            buffer.makeCopyOf (input, true);
            const auto start = std::chrono::steady_clock::now();
            processor->processBlock (buffer, midi);
            const auto elapsed =
                std::chrono::duration<double, std::micro> (std::chrono::steady_clock::now() - start).count();
            worstMicroseconds = std::max (worstMicroseconds, elapsed);
        }
    }

    state.counters["worst_block_us"] = worstMicroseconds;
    state.counters["block_budget_us"] = 1e6 * blockSize / rate;
}
BENCHMARK (WorstBlockOverTenSeconds)->Iterations (1)->Unit (benchmark::kMillisecond);

// Hosts create instances on the message thread: construction cost.
static void Construction (benchmark::State& state)
{
    for (auto _ : state)
    {
        TollyvandrelAudioProcessor processor;
        benchmark::DoNotOptimize (&processor);
    }
}
BENCHMARK (Construction)->Unit (benchmark::kMillisecond);
