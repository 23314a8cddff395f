/*
 * Times the reverb and the spread allpass chains on each SIMD path, at 48 kHz in stereo blocks of
 * 512 frames. Each benchmark skips a path the machine lacks, builds its stage, then per iteration
 * copies fixed noise into the working buffers and processes them in place. setFrameRate then turns
 * the iteration count into items and a time-per-frame counter, and the label names the path.
 */
#include "engine/FdnReverb.h"
#include "engine/SimdPath.h"
#include "engine/SpreadAllpass.h"
#include "engine/SpreadDesign.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

// Stereo at 48 kHz in blocks of 512, as a host would run the plug-in; reported in ns per stereo frame.
namespace
{
    constexpr float benchmarkRate = 48000.0f;
    constexpr int blockSize = 512;

    void fillNoise (std::vector<float>& signal, uint32_t seed)
    {
        for (auto& x : signal)
        {
            // A linear congruential step, modulo 2^32 by unsigned wrap-around; the top 24 bits
            // scaled by 2^-23 lie in [0, 2), then shifted and scaled into [−0.25, 0.25). Seed 1
            // gives 1,015,568,748, then 3,967,065, then about −0.132.
            seed = seed * 1664525u + 1013904223u;
            x = ((float) (seed >> 8) / 8388608.0f - 1.0f) * 0.25f;
        }
    }

    void setFrameRate (benchmark::State& state)
    {
        // Each iteration is one block of 512 frames.
        state.SetItemsProcessed ((int64_t) state.iterations() * blockSize);
        // kIsRate divides the frame count by elapsed time and kInvert inverts that, giving time
        // per frame.
        state.counters["ns_per_frame"] = benchmark::Counter ((double) state.iterations() * blockSize,
                                                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }

    // The reverb on each instruction set this processor offers: 0 scalar, 1 SSE2, 2 AVX2, 3 AVX-512.
    void reverbStereoBlock (benchmark::State& state)
    {
        const auto path = (SimdPath) state.range (0);

        if (! SimdPaths::isAvailable (path))
        {
            state.SkipWithError ("path not available on this processor");
            return;
        }

        auto reverb = std::make_unique<FdnReverb>();
        reverb->prepare (benchmarkRate);
        reverb->setSize (0.8f);
        reverb->setWet (0.7f);

        std::vector<float> left (blockSize), right (blockSize);
        fillNoise (left, 1);
        fillNoise (right, 2);
        // The reverb works in place, so the untouched noise is kept to refill left and right each
        // block.
        const auto dryLeft = left, dryRight = right;

        for (auto _ : state)
        {
            // Fresh input each block keeps the signal bounded without timing the copy separately from the network.
            std::copy (dryLeft.begin(), dryLeft.end(), left.begin());
            std::copy (dryRight.begin(), dryRight.end(), right.begin());
            float* channels[2] = { left.data(), right.data() };
            // The reverb takes its path as an argument, so no ceiling is needed here.
            reverb->processOnPath (path, channels, 2, blockSize, 0.5f);
            benchmark::DoNotOptimize (left.data());
            benchmark::ClobberMemory();
        }

        setFrameRate (state);
        state.SetLabel (SimdPaths::name (path));
    }

    // The sixteen spread units on each instruction set this processor offers: 0 scalar to 3 AVX-512.
    void spreadSixteenUnitsBlock (benchmark::State& state)
    {
        const auto path = (SimdPath) state.range (0);

        if (! SimdPaths::isAvailable (path))
        {
            state.SkipWithError ("path not available on this processor");
            return;
        }

        // SpreadAllpass::processSpan takes no path, so this ceiling, held to the end of the
        // function, limits which path the units run on.
        const SimdPaths::ScopedCeiling ceiling (path);
        // Lengths come from the design for spread 0.5 at 48 kHz; each unit is resized to its
        // length and cleared, so every run starts from silence.
        const auto design = computeSpreadDesign (0.5f, benchmarkRate);
        SpreadAllpass units[SpreadDesign::channels][SpreadDesign::unitsPerChannel];
        for (int c = 0; c < SpreadDesign::channels; ++c)
        {
            for (int k = 0; k < SpreadDesign::unitsPerChannel; ++k)
            {
                units[c][k].setCoefficient (SpreadDesign::coefficient);
                units[c][k].resize (design.lengths[c][k]);
                units[c][k].clear();
            }
        }

        std::vector<float> signal[2] = { std::vector<float> (blockSize), std::vector<float> (blockSize) };
        std::vector<float> dry[2] = { std::vector<float> (blockSize), std::vector<float> (blockSize) };
        fillNoise (dry[0], 3);
        fillNoise (dry[1], 4);

        for (auto _ : state)
        {
            for (int c = 0; c < SpreadDesign::channels; ++c)
            {
                std::copy (dry[c].begin(), dry[c].end(), signal[c].begin());
                // A channel's units run one after another on the same buffer, so each feeds the
                // next.
                for (auto& unit : units[c])
                    unit.processSpan (signal[c].data(), blockSize);
                benchmark::DoNotOptimize (signal[c].data());
            }
            benchmark::ClobberMemory();
        }

        setFrameRate (state);
        state.SetLabel (SimdPaths::name (path));
    }
} // namespace

// DenseRange (0, 3) registers the arguments 0 to 3, one run per path.
BENCHMARK (reverbStereoBlock)->DenseRange (0, 3);
BENCHMARK (spreadSixteenUnitsBlock)->DenseRange (0, 3);
