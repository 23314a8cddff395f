#include "engine/FdnReverb.h"

#include "engine/DesignSequence.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr int lineWarmUp = 213;
    constexpr int oscillatorWarmUp = 1239;
    constexpr double permutationStart = 19.7181846130797;
    constexpr double phaseTurn = 6.2831854820251465; // 2 pi rounded to single precision
    constexpr int lineCount = FdnReverb::linesPerChannelMax;
    constexpr int mask = FdnReverb::lineMask;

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

    constexpr HadamardSigns signs = makeHadamardSigns();

    inline void hadamard8 (const float* in, float* out) noexcept
    {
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

    float cutCoefficient (float v, float rate) noexcept { return std::exp (-100530.97f * (v * v) / rate); }

    constexpr int allLines = FdnReverb::channels * lineCount;

    // The network's state for one block, held in locals: the line records sit 64 KiB apart, and the compiler
    // cannot keep fields reached through `this` in registers across stores into the lines.
    struct BlockState
    {
        float* buffers[FdnReverb::channels][lineCount];
        int readIndex[FdnReverb::channels][lineCount];
        int writeIndex[FdnReverb::channels][lineCount];
        float gain[FdnReverb::channels][lineCount];
        int slot[FdnReverb::channels][lineCount];
        double twoCos[allLines], y[allLines], yPrevious[allLines];
        int offset[allLines];
        float fraction[allLines];
        float taps[FdnReverb::channels][lineCount];
        float mix[FdnReverb::channels][lineCount];
        float highCut[FdnReverb::channels], lowCut[FdnReverb::channels];
        float a, oneMinusA, b, oneMinusB, wetGain, depth;
    };

    // The channel count is a template argument so that every loop below has fixed bounds and unrolls.
    template <int numActive>
    void runBlock (BlockState& st, float* const* channelData, int numSamples) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
        {
            for (int c = 0; c < numActive; ++c)
                for (int k = 0; k < lineCount; ++k)
                    st.taps[c][st.slot[c][k]] = st.buffers[c][k][st.readIndex[c][k]] + 1e-10f;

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
                    sum = sum + ((tapA + 1e-10f) + (tapB - tapA) * st.fraction[c * lineCount + k]);
                }

                st.highCut[c] = (st.oneMinusA * sum + 1e-10f) + st.a * st.highCut[c];
                st.lowCut[c] = st.b * st.lowCut[c] + st.oneMinusB * st.highCut[c];
                samples[i] = x + st.wetGain * (st.highCut[c] - st.lowCut[c]);
            }
        }
    }
} // namespace

FdnReverb::FdnReverb()
{
    for (auto& state : filterStates)
        state = {};

    linesPerChannel = 8;
    size = 0.5f;
    sampleRate = 44100.0f;

    setupLines();

    setSize (1.0f);
    setLowCut (0.2f);
    setHighCut (0.8f);
    setWet (1.0f);

    // Permutations and start phases continue the sequence that setupLines leaves in `seed`.
    DesignSequence sequence (seed);

    for (auto& table : permutation)
        for (int k = 0; k < lineCount; ++k)
            table[k] = k;

    for (int c = channels - 1; c >= 0; --c)
    {
        for (int k = 0; k < lineCount; ++k)
        {
            const int j = (int) (8.0 * sequence.next());
            std::swap (permutation[c][k], permutation[c][j]);
        }
    }

    double phases[channels][lineCount];

    for (auto& row : phases)
        for (auto& phi : row)
            phi = (double) (float) sequence.next() * phaseTurn;

    for (auto& row : lines)
        for (auto& line : row)
            std::fill (line.buffer, line.buffer + lineSize, 0.0f);

    for (auto& state : filterStates)
        state = {};

    setupLines();

    // The oscillators' step is fixed here for the construction rate; prepare never re-times them.
    DesignSequence oscillatorSequence;
    oscillatorSequence.skip (oscillatorWarmUp);

    for (int c = 0; c < channels; ++c)
    {
        for (int k = 0; k < lineCount; ++k)
        {
            auto& line = lines[c][k];
            const double r = (double) (float) oscillatorSequence.next();
            line.omega = (r * 1.9239115671689433 + 4.8097789179223582) / (double) sampleRate;
            line.twoCos = 2.0 * std::cos (line.omega);

            const double phi = std::fmod (phases[c][k], phaseTurn);
            line.y = std::sin (phi);
            line.yPrevious = std::sin (phi - line.omega);
        }
    }

    seed = oscillatorSequence.state();

    baseModulationDepth = 27.5f;
    modulationDepth = 27.5f;
}

void FdnReverb::setupLines()
{
    DesignSequence sequence;
    sequence.skip (lineWarmUp);

    const float s = size * size;
    const float base = 220.0f * s + 1.0f;
    const float samplesPerMillisecond = sampleRate * 0.001f;

    for (auto& row : lines)
    {
        for (int k = 0; k < lineCount; ++k)
        {
            auto& line = row[k];
            const float e = std::exp2 ((float) (k * -3) * (1.0f / (float) linesPerChannel));
            const float r = (float) sequence.next();
            const float ms = r * 35.0f + e * base;
            const int delay = (int) (samplesPerMillisecond * ms);

            line.length = (float) delay;
            // Kept masked so that hours of decrementing never overflow; only the difference to writeIndex,
            // taken modulo the buffer size, matters.
            line.readIndex = delay & mask;
            line.writeIndex = 0;
            line.modulationOffset = 0;
            std::fill (line.buffer, line.buffer + lineSize, 0.0f);
        }
    }

    seed = permutationStart;
}

void FdnReverb::prepare (float rate)
{
    sampleRate = rate;

    for (auto& state : filterStates)
        state = {};

    modulationDepth = baseModulationDepth;

    // setupLines clears every buffer as it re-times the line.
    setupLines();
}

void FdnReverb::setWet (float v) noexcept { wetLevel = v * v * v; }

void FdnReverb::setSize (float v) noexcept
{
    const float b = 0.6370253f * std::atan (20.0f * v * std::sqrt (v) + 0.080000006f);
    const float rate = sampleRate;
    const float norm = std::sqrt ((float) linesPerChannel);

    for (auto& row : lines)
        for (auto& line : row)
            line.feedbackGain = std::pow (b, 9.1875f * line.length / rate) / norm;
}

void FdnReverb::setLowCut (float v) noexcept
{
    const float b = cutCoefficient (v, sampleRate);
    lowCutCoefficient = b;
    lowCutComplement = 1.0f - b;
}

void FdnReverb::setHighCut (float v) noexcept
{
    const float a = cutCoefficient (v, sampleRate);
    highCutCoefficient = a;
    highCutComplement = 1.0f - a;
}

void FdnReverb::process (float* const* channelData, int numChannels, int numSamples, float blockGain) noexcept
{
    processOnPath (SimdPaths::active(), channelData, numChannels, numSamples, blockGain);
}

void FdnReverb::processOnPath (SimdPath, float* const* channelData, int numChannels, int numSamples,
                               float blockGain) noexcept
{
    if (numSamples <= 0 || numChannels <= 0)
        return;

    const int numActive = std::min (numChannels, channels);
    BlockState st;

    for (int c = 0; c < channels; ++c)
    {
        for (int k = 0; k < lineCount; ++k)
        {
            auto& line = lines[c][k];
            const int l = c * lineCount + k;
            st.buffers[c][k] = line.buffer;
            st.readIndex[c][k] = line.readIndex & mask;
            st.writeIndex[c][k] = line.writeIndex & mask;
            st.gain[c][k] = line.feedbackGain;
            st.slot[c][k] = permutation[c][k] & (lineCount - 1);
            st.twoCos[l] = line.twoCos;
            st.y[l] = line.y;
            st.yPrevious[l] = line.yPrevious;
            st.taps[c][k] = tapSlots[c][k];
            st.mix[c][k] = mixed[c][k];
        }

        st.highCut[c] = filterStates[c].highCutState;
        st.lowCut[c] = filterStates[c].lowCutState;
    }

    // Setters publish between blocks: a change applies from the next block on, whole.
    st.a = highCutCoefficient;
    st.oneMinusA = highCutComplement;
    st.b = lowCutCoefficient;
    st.oneMinusB = lowCutComplement;
    st.wetGain = wetLevel * blockGain;
    st.depth = modulationDepth;

    if (numActive == 2)
        runBlock<2> (st, channelData, numSamples);
    else
        runBlock<1> (st, channelData, numSamples);

    for (int c = 0; c < channels; ++c)
    {
        for (int k = 0; k < lineCount; ++k)
        {
            auto& line = lines[c][k];
            const int l = c * lineCount + k;
            line.y = st.y[l];
            line.yPrevious = st.yPrevious[l];
            line.modulationOffset = st.offset[l];
            line.modulationFraction = st.fraction[l];
        }
    }

    // A mono block leaves channel 1's lines, taps and filters as they were.
    for (int c = 0; c < numActive; ++c)
    {
        for (int k = 0; k < lineCount; ++k)
        {
            lines[c][k].readIndex = st.readIndex[c][k];
            lines[c][k].writeIndex = st.writeIndex[c][k];
            tapSlots[c][k] = st.taps[c][k];
            mixed[c][k] = st.mix[c][k];
        }

        filterStates[c].highCutState = st.highCut[c];
        filterStates[c].lowCutState = st.lowCut[c];
    }
}
