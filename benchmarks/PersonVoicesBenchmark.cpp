/*
 * Measures the voice engine at 48 kHz in stereo spans of 256 samples. An Ensemble holds the
 * splitters, the delay rings and every person, all seeded so that each run renders the same
 * material. processSpan feeds the same input through splitIntoRings, clears the outputs, renders
 * and then advances the write index shared by splitter and render. runVoices repeats that per
 * iteration with the population given as the benchmark argument and reports per-frame,
 * per-person-frame and real-time rates. The path variants pass a fixed-path render through the
 * same function pointer, and the splitter alone is timed separately.
 */
#include "engine/DelayRings.h"
#include "engine/Person.h"
#include "engine/PersonVoices.h"
#include "engine/QuadratureSplitter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace
{
    constexpr float sampleRate = 48000.0f;
    constexpr int span = 256;

    using RenderFunction = void (*) (Person*, const PersonVoices::Settings&, const DelayRings&, int, float* const*,
                                     int) noexcept;

    // Returns 2·sin(π·f/fs): for 80 Hz that is 2·sin(0.005236) ≈ 0.010472, and a negative
    // frequency gives a negative step, so the shifts below span −80 to +80 Hz.
    float oscillatorStep (float frequency) { return 2.0f * std::sin (3.1415927f * frequency / sampleRate); }

    // A full-load ensemble at 48 kHz: every person at its own delay up to a third of a second, modulated,
    // shifted and at rest (no dip under way).
    struct Ensemble
    {
        QuadratureSplitter splitters[2];
        std::unique_ptr<DelayRings> rings = std::make_unique<DelayRings>();
        Person persons[PersonVoices::maxPersons];
        std::vector<float> input[2], output[2];
        int writeIndex = 0;

        Ensemble()
        {
            // A fixed seed gives every run and every path the same ensemble.
            std::mt19937 rng (1);
            std::uniform_real_distribution<float> unit (0.0f, 1.0f);

            for (auto& s : splitters)
                s.prepare (sampleRate);

            rings->clearChannel (0);
            rings->clearChannel (1);

            for (auto& p : persons)
            {
                // Each oscillator starts at its own random phase, held as the sine and cosine of
                // one angle.
                for (auto* o : { &p.shift, &p.pitchLfo, &p.delayLfo })
                {
                    const float phase = 6.2831855f * unit (rng);
                    o->sine = std::sin (phase);
                    o->cosine = std::cos (phase);
                }

                p.shift.step = oscillatorStep (160.0f * unit (rng) - 80.0f);
                p.pitchLfo.step = oscillatorStep (0.2f + 2.6f * unit (rng));
                p.delayLfo.step = oscillatorStep (0.1f + 2.0f * unit (rng));
                p.pitchModDepth = 0.01f * unit (rng);
                p.delayModDepth = 550.0f * unit (rng);
                // unit × 16,000 samples, truncated, gives 0 up to just under 16,000, a third of a
                // second at 48 kHz; delay equals targetDelay, so no glide is under way.
                p.delay = p.targetDelay = (int) (unit (rng) * sampleRate / 3.0f);
                p.gain = 0.1f + 0.4f * unit (rng);
            }

            for (int c = 0; c < 2; ++c)
            {
                input[c].resize (span);
                output[c].resize (span);

                for (auto& x : input[c])
                    x = unit (rng) - 0.5f;
            }
        }

        void processSpan (const PersonVoices::Settings& settings, RenderFunction renderFunction) noexcept
        {
            const float* in[2] = { input[0].data(), input[1].data() };
            float* out[2] = { output[0].data(), output[1].data() };

            // The input is the same every span, but the rings still fill onward because writeIndex
            // moves after each render.
            splitIntoRings (splitters, 2, in, *rings, writeIndex, span);

            // The outputs are cleared before each render, as the processor also does before its
            // own render.
            for (auto* o : out)
                std::fill (o, o + span, 0.0f);

            renderFunction (persons, settings, *rings, writeIndex, out, span);
            // The rings' mask wraps the index so it stays inside them.
            writeIndex = (writeIndex + span) & DelayRings::mask;
        }
    };

    void runVoices (benchmark::State& state, RenderFunction renderFunction, const char* path)
    {
        Ensemble ensemble;
        PersonVoices::Settings settings;
        settings.population = (int) state.range (0);
        settings.numChannels = 2;

        for (auto _ : state)
        {
            ensemble.processSpan (settings, renderFunction);
            // These keep the rendered output and its stores from being optimised away.
            benchmark::DoNotOptimize (ensemble.output[0].data());
            benchmark::ClobberMemory();
        }

        using benchmark::Counter;
        const double frames = (double) span;
        // kIsIterationInvariantRate multiplies by the iteration count and divides by elapsed time;
        // kInvert turns that into time per frame, and per_person_frame divides it again by the
        // population, so at 60 persons it is a sixtieth of per_frame.
        state.counters["per_frame"] = Counter (frames, Counter::kIsIterationInvariantRate | Counter::kInvert);
        state.counters["per_person_frame"] =
            Counter (frames * settings.population, Counter::kIsIterationInvariantRate | Counter::kInvert);
        // Audio seconds rendered per wall-clock second: one span is 256 / 48,000 ≈ 5.33 ms of
        // audio, so a span taking 53 µs gives about 100.
        state.counters["x_realtime"] = Counter (frames / sampleRate, Counter::kIsIterationInvariantRate);
        state.SetLabel (path);
    }

    // Fixes the path at compile time behind the RenderFunction signature, so runVoices serves both
    // the dispatching render and each single path.
    template <PersonVoices::Path path>
    void renderOn (Person* persons, const PersonVoices::Settings& s, const DelayRings& rings, int writeIndex,
                   float* const* out, int numSamples) noexcept
    {
        PersonVoices::renderOnPath (path, persons, s, rings, writeIndex, out, numSamples);
    }

    // splitIntoRings + render over 256-sample spans, stereo, on the path this machine runs.
    void BM_PersonVoices (benchmark::State& state)
    {
        runVoices (state, &PersonVoices::render, SimdPaths::name (SimdPaths::active()));
    }

    // The same work on each path, to compare them.
    template <PersonVoices::Path path>
    void BM_PersonVoicesOnPath (benchmark::State& state)
    {
        // Returns before runVoices, so no instructions the machine lacks are run.
        if (! SimdPaths::isAvailable (path))
        {
            state.SkipWithError ("path not available on this machine");
            return;
        }

        runVoices (state, &renderOn<path>, SimdPaths::name (path));
    }

    void BM_QuadratureSplitterStereo (benchmark::State& state)
    {
        Ensemble ensemble;
        const float* in[2] = { ensemble.input[0].data(), ensemble.input[1].data() };

        for (auto _ : state)
        {
            splitIntoRings (ensemble.splitters, 2, in, *ensemble.rings, ensemble.writeIndex, span);
            ensemble.writeIndex = (ensemble.writeIndex + span) & DelayRings::mask;
            benchmark::ClobberMemory();
        }

        using benchmark::Counter;
        state.counters["per_frame"] = Counter ((double) span, Counter::kIsIterationInvariantRate | Counter::kInvert);
    }

    // The population sweep from one person to sixty, on the active path.
    BENCHMARK (BM_PersonVoices)->Arg (1)->Arg (15)->Arg (30)->Arg (45)->Arg (60);
    BENCHMARK (BM_PersonVoicesOnPath<PersonVoices::Path::scalar>)->Arg (60);
    BENCHMARK (BM_PersonVoicesOnPath<PersonVoices::Path::sse2>)->Arg (60);
    BENCHMARK (BM_PersonVoicesOnPath<PersonVoices::Path::avx2>)->Arg (60);
    BENCHMARK (BM_PersonVoicesOnPath<PersonVoices::Path::avx512>)->Arg (60);
    BENCHMARK (BM_QuadratureSplitterStereo);
} // namespace
