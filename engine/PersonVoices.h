#pragma once

#include "engine/Person.h"
#include "engine/SimdPath.h"

struct DelayRings;

// The persons' position stage (delay LFO, pitch LFO, read position) and voice stage (shift oscillator,
// interpolated ring reads, single-sideband sum, pan, gain dip), run person by person over a span of samples.
namespace PersonVoices
{
    static constexpr int maxPersons = 60;

    // What the stages read besides the persons, taken once per block.
    struct Settings
    {
        int population = 0; // persons 0 to population - 1 run the position stage
        bool solo = false;  // with solo, only soloPerson sounds
        int soloPerson = 0; // sounds only when solo and soloPerson < population
        float pitchAllStep = 0.0f;
        int numChannels = 1; // 1 or 2
    };

    // The longest span (at most maxSpan) over which no person can read a ring index that a later sample of
    // the same span writes, so that the rings can be written for the whole span first. At least 1.
    int safeSpan (const Person* persons, int population, int maxSpan) noexcept;

    // Runs both stages for numSamples samples whose ring write indices start at writeIndex. The rings must
    // already hold every sample of the span and out[c] must start at 0; each sample's sum is formed in
    // person order, exactly as the sample-by-sample stages would form it.
    void render (Person* persons, const Settings& settings, const DelayRings& rings, int writeIndex, float* const* out,
                 int numSamples) noexcept;

    // The ways render can run, all bit-identical: one person at a time, or persons as the lanes of SSE2
    // (4 lanes), AVX2 (8 lanes) or AVX-512 (16 lanes) vectors.
    using Path = SimdPath;

    // render takes SimdPaths::active(); this runs a chosen path, for comparing the paths; a path that is not available runs the scalar one.
    void renderOnPath (Path path, Person* persons, const Settings& settings, const DelayRings& rings, int writeIndex,
                       float* const* out, int numSamples) noexcept;
} // namespace PersonVoices
