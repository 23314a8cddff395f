/*
 * Checks that every instruction-set path the engine can take gives the portable scalar path's
 * output bit for bit. render drives a whole processor through 96000 samples of noise at 48 kHz in
 * blocks of 500, asks its callback for the SIMD ceiling before each block, and leaves the ceiling
 * at avx512 when done. The first test compares each available path, and a rotation through them,
 * with a scalar render for mono and stereo. The second checks that the ceiling bounds
 * SimdPaths::active.
 */
#include "core/PluginProcessor.h"
#include "engine/SimdPath.h"
#include "support/ProcessorTestUtilities.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

using namespace testing_utilities;

namespace
{
    std::vector<SimdPath> availablePaths()
    {
        std::vector<SimdPath> paths;
        // Candidates go from narrowest to widest, so the result keeps that order.
        for (const SimdPath path : { SimdPath::scalar, SimdPath::sse2, SimdPath::avx2, SimdPath::avx512 })
            if (SimdPaths::isAvailable (path))
                paths.push_back (path);
        return paths;
    }

    // The whole engine over two seconds of noise: sixty persons with spread and reverb, a delay change whose dip
    // runs across many blocks, then solo. pathForBlock picks the ceiling before every block.
    juce::AudioBuffer<float> render (int channels, const std::function<SimdPath (int)>& pathForBlock)
    {
        TollyvandrelAudioProcessor processor;
        useChannels (processor, channels);
        processor.setCurrentProgram (3);
        // Seeding std::rand before preparing makes every render start from the same sequence,
        // which the exact comparisons need.
        std::srand (11);
        processor.prepareToPlay (48000.0, 500);

        auto signal = makeNoise (channels, 96000, 23);
        juce::MidiBuffer midi;
        int block = 0;

        // 96000 samples in steps of 500 give 192 blocks; block 40 starts at 20000 and block 140 at
        // 70000.
        for (int start = 0; start < signal.getNumSamples(); start += 500, ++block)
        {
            if (start == 20000)
                setParameter (processor, "P7_parDelayTime", 0.9f);
            if (start == 70000)
                setParameter (processor, "parSolo", 1.0f);

            SimdPaths::setCeiling (pathForBlock (block));
            // The view aliases the noise buffer, so processing happens in place and signal ends up
            // holding the output.
            juce::AudioBuffer<float> view (signal.getArrayOfWritePointers(), channels, start,
                                           juce::jmin (500, signal.getNumSamples() - start));
            processor.processBlock (view, midi);
        }

        // Leaves the widest ceiling so that later tests are not held to the last path chosen here.
        SimdPaths::setCeiling (SimdPath::avx512);
        return signal;
    }
} // namespace

// Every instruction set gives the portable path's output bit for bit, so the engine may even change paths
// between blocks.
TEST (SimdPath, EveryPathGivesThePortableOutput)
{
    const auto paths = availablePaths();

    for (const int channels : { 1, 2 })
    {
        const auto reference = render (channels, [] (int) { return SimdPath::scalar; });
        ASSERT_TRUE (allFinite (reference));

        for (const SimdPath path : paths)
            EXPECT_TRUE (sameSamples (render (channels, [path] (int) { return path; }), reference))
                << SimdPaths::name (path) << ", channels " << channels;

        // block % count rotates through the available paths; with three available, block 4 uses
        // the second.
        const auto changing = render (channels, [&paths] (int block) { return paths[(size_t) block % paths.size()]; });
        EXPECT_TRUE (sameSamples (changing, reference)) << "paths changing between blocks, channels " << channels;
    }
}

TEST (SimdPath, CeilingLimitsTheActivePath)
{
    SimdPaths::setCeiling (SimdPath::scalar);
    EXPECT_EQ (SimdPaths::active(), SimdPath::scalar);

    SimdPaths::setCeiling (SimdPath::avx2);
    // LE rather than EQ: where avx2 is unavailable, the active path falls below the ceiling.
    EXPECT_LE (SimdPaths::active(), SimdPath::avx2);

    SimdPaths::setCeiling (SimdPath::avx512);
    for (const SimdPath path : availablePaths())
        EXPECT_GE (SimdPaths::active(), path);
}
