#pragma once

#include <array>
#include <utility>

// Splits one channel into two signals of equal magnitude 90 degrees apart: sections 0 to 5 form the
// in-phase chain, sections 6 to 11 the quadrature chain, each a first-order allpass.
struct QuadratureSplitter
{
    struct Section
    {
        float coefficient = 0.0f;
        float x1 = 0.0f;
        float y1 = 0.0f;
    };

    static constexpr int numSections = 12;
    static constexpr int sectionsPerChain = 6;

    std::array<Section, numSections> sections {};

    // Computes the 12 coefficients for the rate and zeroes all states.
    void prepare (float sampleRate) noexcept;

    // Returns (in-phase, quadrature) for one input sample.
    std::pair<float, float> processSample (float x) noexcept;

    // Zeroes all states; keeps the coefficients.
    void clear() noexcept;
};

struct DelayRings;

// Runs the splitters of `numChannels` channels (1 or 2) over numSamples samples and writes their outputs
// into the rings from writeIndex on (wrapping at the ring length), keeping each ring's guard equal to its
// frame 0. Each input sample gets the 1e-10 offset before it enters the splitter. Sample for sample the
// same arithmetic as processSample.
void splitIntoRings (QuadratureSplitter* splitters, int numChannels, const float* const* input, DelayRings& rings,
                     int writeIndex, int numSamples) noexcept;
