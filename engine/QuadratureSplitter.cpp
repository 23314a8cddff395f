/*
 * Turns a table of design frequencies into first-order allpass coefficients and runs each channel
 * through two six-section allpass chains fed the same input, giving an in-phase and a quadrature
 * output per sample. prepare must run before processing, because it sets the coefficients and then
 * clears the states. Each section's x1 and y1 carry the previous input and output across calls and
 * blocks. splitIntoRings drives the chains over a block and writes the pairs into the delay rings,
 * using four SSE2 lanes where available and processSample otherwise.
 */
#include "engine/QuadratureSplitter.h"

#include "engine/DelayRings.h"

#if defined(__SSE2__)
# include <emmintrin.h>
#endif

namespace
{
    // Section k turns the phase by 90 degrees near 15 x f_k Hz; in-phase chain first, then quadrature.
    constexpr float designFrequencies[QuadratureSplitter::numSections] = {
        0.3609f, 2.7412f, 11.1573f, 44.7581f, 179.6242f, 798.4578f,
        1.2524f, 5.5671f, 22.3423f, 89.6271f, 364.7914f, 2770.1113f
    };

    constexpr float pi = 3.1415927f;

    // Keeps the allpass states off denormal values when the input falls silent.
    constexpr float antiDenormal = 1.0e-10f;

    // Computes y[n] = x[n-1] - a*(x[n] - y[n-1]) and only then stores the new input and output for
    // the next sample.
    inline float processSection (QuadratureSplitter::Section& s, float x) noexcept
    {
        const float y = s.x1 - s.coefficient * (x - s.y1);
        s.x1 = x;
        s.y1 = y;
        return y;
    }
} // namespace

void QuadratureSplitter::prepare (float sampleRate) noexcept
{
    for (int k = 0; k < numSections; ++k)
    {
        // Deliberately not pre-warped: the design table assumes the linear mapping.
        const float w = pi * 15.0f * designFrequencies[k] / sampleRate;
        // With a positive rate w is positive, so the coefficient lies in (-1, 1). At 48000 Hz,
        // section 0 gives w ≈ 3.54e-4 and a coefficient ≈ 0.99929, while section 11 gives w ≈ 2.72
        // and a coefficient ≈ -0.462.
        sections[(size_t) k].coefficient = (1.0f - w) / (1.0f + w);
    }

    // States left over from the old coefficients would otherwise feed the new ones.
    clear();
}

std::pair<float, float> QuadratureSplitter::processSample (float x) noexcept
{
    float p = x;
    float q = x;

    for (int k = 0; k < sectionsPerChain; ++k)
        p = processSection (sections[(size_t) k], p);

    // Starts from the raw x, not p: both chains see the same input.
    for (int k = sectionsPerChain; k < numSections; ++k)
        q = processSection (sections[(size_t) k], q);

    return { p, q };
}

void QuadratureSplitter::clear() noexcept
{
    // Leaves coefficient as it is, so prepare need not run again.
    for (auto& s : sections)
        s.x1 = s.y1 = 0.0f;
}

#if defined(__SSE2__)

namespace
{
    // The four chains {ch0 in-phase, ch0 quadrature, ch1 in-phase, ch1 quadrature} run as the four lanes of
    // one vector, whose output is then exactly one ring frame. Lane arithmetic equals processSection.
    template <bool stereo>
    void splitVectorised (QuadratureSplitter* splitters, const float* const* input, DelayRings& rings, int writeIndex,
                          int numSamples) noexcept
    {
        constexpr int chain = QuadratureSplitter::sectionsPerChain;

        // In mono the channel-1 lanes run on copies of channel 0's sections and are never stored back, so
        // splitter 1 (which the caller need not even pass) stays untouched.
        QuadratureSplitter& s0 = splitters[0];
        // In mono both halves read splitter 0, so lanes 2 and 3 duplicate lanes 0 and 1.
        QuadratureSplitter& s1 = stereo ? splitters[1] : splitters[0];

        // Takes a pointer to a Section member and packs that field of section k into the lanes in
        // the order {s0 in-phase, s0 quadrature, s1 in-phase, s1 quadrature}.
        auto gather = [&] (auto field, int k)
        {
            return _mm_setr_ps (s0.sections[(size_t) k].*field, s0.sections[(size_t) (k + chain)].*field,
                                s1.sections[(size_t) k].*field, s1.sections[(size_t) (k + chain)].*field);
        };

        // States live in registers for the whole block and are written back only after the loop.
        __m128 a[chain], x1[chain], y1[chain];

        for (int k = 0; k < chain; ++k)
        {
            a[k] = gather (&QuadratureSplitter::Section::coefficient, k);
            x1[k] = gather (&QuadratureSplitter::Section::x1, k);
            y1[k] = gather (&QuadratureSplitter::Section::y1, k);
        }

        const float* in0 = input[0];
        const float* in1 = stereo ? input[1] : input[0];
        const __m128 offset = _mm_set1_ps (antiDenormal);
        // Masking wraps any writeIndex into the ring.
        int w = writeIndex & DelayRings::mask;

        for (int i = 0; i < numSamples; ++i)
        {
            // Duplicates each channel's sample so the in-phase and quadrature lanes of that
            // channel start from the same value.
            __m128 v = _mm_add_ps (_mm_setr_ps (in0[i], in0[i], in1[i], in1[i]), offset);

            for (int k = 0; k < chain; ++k)
            {
                const __m128 y = _mm_sub_ps (x1[k], _mm_mul_ps (a[k], _mm_sub_ps (v, y1[k])));
                x1[k] = v;
                y1[k] = y;
                v = y;
            }

            if constexpr (stereo)
            {
                // This aligned store needs rings.frame to return 16-byte aligned memory.
                _mm_store_ps (rings.frame (w), v);

                // The guard frame must mirror frame 0 each time frame 0 is rewritten.
                if (w == 0)
                    _mm_store_ps (rings.frame (DelayRings::guardIndex), v);
            }
            else
            {
                // Stores only the low two lanes, channel 0's in-phase and quadrature pair.
                _mm_storel_pi (reinterpret_cast<__m64*> (rings.frame (w)), v);

                if (w == 0)
                    _mm_storel_pi (reinterpret_cast<__m64*> (rings.frame (DelayRings::guardIndex)), v);
            }

            w = (w + 1) & DelayRings::mask;
        }

        // Aligned scratch buffers, so the aligned stores below can spill each lane state.
        alignas (16) float xs[4], ys[4];

        for (int k = 0; k < chain; ++k)
        {
            _mm_store_ps (xs, x1[k]);
            _mm_store_ps (ys, y1[k]);

            s0.sections[(size_t) k].x1 = xs[0];
            s0.sections[(size_t) k].y1 = ys[0];
            s0.sections[(size_t) (k + chain)].x1 = xs[1];
            s0.sections[(size_t) (k + chain)].y1 = ys[1];

            if constexpr (stereo)
            {
                s1.sections[(size_t) k].x1 = xs[2];
                s1.sections[(size_t) k].y1 = ys[2];
                s1.sections[(size_t) (k + chain)].x1 = xs[3];
                s1.sections[(size_t) (k + chain)].y1 = ys[3];
            }
        }
    }
} // namespace

#endif

void splitIntoRings (QuadratureSplitter* splitters, int numChannels, const float* const* input, DelayRings& rings,
                     int writeIndex, int numSamples) noexcept
{
    // Returns before touching any splitter or ring.
    if (numChannels <= 0 || numSamples <= 0)
        return;

#if defined(__SSE2__)
    // Channels beyond the second are ignored on both paths.
    if (numChannels >= 2)
        splitVectorised<true> (splitters, input, rings, writeIndex, numSamples);
    else
        splitVectorised<false> (splitters, input, rings, writeIndex, numSamples);
#else
    const int channels = numChannels >= 2 ? 2 : 1;
    int w = writeIndex & DelayRings::mask;

    for (int i = 0; i < numSamples; ++i)
    {
        for (int c = 0; c < channels; ++c)
        {
            // Same offset as the vector path, so both paths produce the same values.
            const auto [p, q] = splitters[c].processSample (input[c][i] + antiDenormal);
            rings.ringI (c, w) = p;
            rings.ringQ (c, w) = q;

            if (w == 0)
                rings.copyGuard (c);
        }

        w = (w + 1) & DelayRings::mask;
    }
#endif
}
