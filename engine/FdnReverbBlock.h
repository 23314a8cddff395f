#pragma once

#include "engine/FdnReverb.h"

// The reverb's working state over one block, and the network run one sample at a time on it. The vector
// kernels run the same network over windows of samples and leave what does not fill a window to runSamples,
// so every path rounds exactly like this one.
namespace FdnReverbBlock
{
    constexpr int lineCount = FdnReverb::linesPerChannelMax;
    constexpr int allLines = FdnReverb::channels * lineCount;
    constexpr int mask = FdnReverb::lineMask;
    constexpr float antiDenormal = 1e-10f; // keeps the taps and the high cut off denormal values

    constexpr float hadamardSign (int row, int column) noexcept
    {
        int bits = row & column;
        int parity = 0;

        while (bits != 0)
        {
            parity ^= bits & 1;
            bits >>= 1;
        }

        return parity != 0 ? -1.0f : 1.0f;
    }

    // Held in locals rather than in the reverb: the line records sit 64 KiB apart, and the compiler cannot keep
    // fields reached through `this` in registers across stores into the lines. Line l is line l % 8 of channel
    // l / 8.
    struct alignas (64) State
    {
        double twoCos[allLines], y[allLines], yPrevious[allLines];
        float* buffers[FdnReverb::channels][lineCount];
        int readIndex[FdnReverb::channels][lineCount];
        int writeIndex[FdnReverb::channels][lineCount];
        float gain[FdnReverb::channels][lineCount];
        int slot[FdnReverb::channels][lineCount];
        int offset[allLines];
        float fraction[allLines];
        float taps[FdnReverb::channels][lineCount];
        float mix[FdnReverb::channels][lineCount];
        float highCut[FdnReverb::channels], lowCut[FdnReverb::channels];
        float a, oneMinusA, b, oneMinusB, wetGain, depth;
    };

// Unnormalised Sylvester-Hadamard transform. Every row is summed over s = 0 to 7 in order rather than through
// butterflies, so its rounding is that of the plain sum; the eight rows are summed side by side. A product
// with a sign is exact, so the vector form rounds exactly like the scalar one.
#if defined(__GNUC__) || defined(__clang__)
    typedef float Float4 __attribute__ ((vector_size (16)));

    struct HadamardSigns
    {
        Float4 low[lineCount];
        Float4 high[lineCount];
    };

    constexpr HadamardSigns makeHadamardSigns() noexcept
    {
        HadamardSigns signs {};
        for (int s = 0; s < lineCount; ++s)
        {
            signs.low[s] =
                Float4 { hadamardSign (s, 0), hadamardSign (s, 1), hadamardSign (s, 2), hadamardSign (s, 3) };
            signs.high[s] =
                Float4 { hadamardSign (s, 4), hadamardSign (s, 5), hadamardSign (s, 6), hadamardSign (s, 7) };
        }
        return signs;
    }

    inline void hadamard8 (const float* in, float* out) noexcept
    {
        constexpr HadamardSigns signs = makeHadamardSigns();
        Float4 low = { in[0], in[0], in[0], in[0] };
        Float4 high = low;

        for (int s = 1; s < lineCount; ++s)
        {
            low += signs.low[s] * in[s];
            high += signs.high[s] * in[s];
        }

        for (int j = 0; j < 4; ++j)
        {
            out[j] = low[j];
            out[j + 4] = high[j];
        }
    }
#else
    inline void hadamard8 (const float* in, float* out) noexcept
    {
        for (int j = 0; j < lineCount; ++j)
            out[j] = in[0];

        for (int s = 1; s < lineCount; ++s)
            for (int j = 0; j < lineCount; ++j)
                out[j] += hadamardSign (s, j) * in[s];
    }
#endif

    // Samples begin to end - 1 of the block, one at a time. The channel count is a template argument so that
    // every loop has fixed bounds and unrolls.
    template <int numActive>
    void runSamples (State& st, float* const* channelData, int begin, int end) noexcept
    {
        for (int i = begin; i < end; ++i)
        {
            for (int c = 0; c < numActive; ++c)
                for (int k = 0; k < lineCount; ++k)
                    st.taps[c][st.slot[c][k]] = st.buffers[c][k][st.readIndex[c][k]] + antiDenormal;

            for (int c = 0; c < numActive; ++c)
                hadamard8 (st.taps[c], st.mix[c]);

            if (numActive == 2)
            {
                const float first = st.mix[0][0];
                st.mix[0][0] = -st.mix[1][0];
                st.mix[1][0] = -first;
            }

            for (int l = 0; l < allLines; ++l)
            {
                const float m = st.depth * ((float) st.y[l] + 1.0f);
                st.offset[l] = (int) m;
                st.fraction[l] = m - (float) st.offset[l];

                const double next = st.twoCos[l] * st.y[l] - st.yPrevious[l];
                st.yPrevious[l] = st.y[l];
                st.y[l] = next;
            }

            for (int c = 0; c < numActive; ++c)
            {
                float* const samples = channelData[c];
                const float x = samples[i];
                float sum = 0.0f;

                for (int k = 0; k < lineCount; ++k)
                {
                    const int r = st.readIndex[c][k];
                    const int w = st.writeIndex[c][k];
                    st.readIndex[c][k] = (r - 1) & mask;
                    st.writeIndex[c][k] = (w - 1) & mask;

                    float* const line = st.buffers[c][k];
                    line[w] = st.gain[c][k] * st.mix[c][k] + x;

                    const int p = r + st.offset[c * lineCount + k];
                    const float tapA = line[p & mask];
                    const float tapB = line[(p + 1) & mask];
                    sum = sum + ((tapA + antiDenormal) + (tapB - tapA) * st.fraction[c * lineCount + k]);
                }

                st.highCut[c] = (st.oneMinusA * sum + antiDenormal) + st.a * st.highCut[c];
                st.lowCut[c] = st.b * st.lowCut[c] + st.oneMinusB * st.highCut[c];
                samples[i] = x + st.wetGain * (st.highCut[c] - st.lowCut[c]);
            }
        }
    }

    // The whole block one sample at a time: the portable path.
    inline void runScalar (State& st, float* const* channelData, int numActive, int numSamples) noexcept
    {
        if (numActive >= 2)
            runSamples<2> (st, channelData, 0, numSamples);
        else
            runSamples<1> (st, channelData, 0, numSamples);
    }

    // The vector kernels, each in its own translation unit for its instruction set; built with SSE2 by GCC or
    // Clang only, the builds for which SimdPaths reports them available. numActive is 1 or 2.
    void runSse2 (State& st, float* const* channelData, int numActive, int numSamples) noexcept;
    void runAvx2 (State& st, float* const* channelData, int numActive, int numSamples) noexcept;
    void runAvx512 (State& st, float* const* channelData, int numActive, int numSamples) noexcept;
} // namespace FdnReverbBlock
