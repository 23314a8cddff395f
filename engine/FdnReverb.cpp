/*
 * Builds and runs the reverb's sixteen delay lines. setupLines derives every line's length from a
 * fixed DesignSequence and from the size, rate and line count. The constructor then adds each
 * channel's read permutation, the tap-oscillator rates and the start phases from further stretches
 * of the sequence, so every instance starts out identical. The setters turn 0-to-1 controls into
 * gains and filter coefficients held in Relaxed fields, using the sample rate current at the call.
 * process copies all line and filter state into a FdnReverbBlock::State, runs one kernel over the
 * block and copies the advanced state back.
 */
#include "engine/FdnReverb.h"

#include "engine/DesignSequence.h"
#include "engine/FdnReverbBlock.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Draws skipped from the sequence's default start before the line lengths and before the
    // oscillator rates, so each set comes from its own stretch.
    constexpr int lineWarmUp = 213;
    constexpr int oscillatorWarmUp = 1239;
    constexpr double permutationStart = 19.7181846130797;
    constexpr double phaseTurn = 6.2831854820251465; // 2 pi rounded to single precision
    constexpr int lineCount = FdnReverb::linesPerChannelMax;
    constexpr int mask = FdnReverb::lineMask;

    // One-pole coefficient in (0, 1]: at 44100, v = 0.8 gives exp(-1.459) = 0.233 and v = 0.2
    // gives 0.913; a larger v gives a smaller coefficient, so the filter tracks its input faster.
    float cutCoefficient (float v, float rate) noexcept { return std::exp (-100530.97f * (v * v) / rate); }
} // namespace

FdnReverb::FdnReverb()
{
    for (auto& state : filterStates)
        state = {};

    // setupLines reads these three fields, so they are set before it runs.
    linesPerChannel = 8;
    size = 0.5f;
    sampleRate = 44100.0f;

    setupLines();

    // setSize derives each gain from the line lengths that setupLines has just written, so it must
    // come after it.
    setSize (1.0f);
    setLowCut (0.2f);
    setHighCut (0.8f);
    setWet (1.0f);

    // Permutations and start phases continue the sequence that setupLines leaves in `seed`.
    DesignSequence sequence (seed);

    for (auto& table : permutation)
        for (int k = 0; k < lineCount; ++k)
            table[k] = k;

    // Channel 1's table is shuffled first and so takes the earlier draws; each swap draws j from 0
    // to 7, so a draw of 0.3 gives j = 2.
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
            // With r from 0 to 1, omega runs from 4.8098 / rate to 6.7337 / rate radians per
            // sample, about 1.09e-4 to 1.53e-4 at 44100.
            const double r = (double) (float) oscillatorSequence.next();
            line.omega = (r * 1.9239115671689433 + 4.8097789179223582) / (double) sampleRate;
            // y[n+1] = twoCos * y[n] - y[n-1] generates sin(phi + n * omega); seeding it with
            // sin(phi) and sin(phi - omega) fixes the start phase.
            line.twoCos = 2.0 * std::cos (line.omega);

            // A draw that rounds up to 1.0f gives exactly phaseTurn, which fmod folds back to 0.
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
    // A fresh sequence on each call makes the lengths depend only on size, linesPerChannel and
    // sampleRate.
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
            // Both indices move down by one each sample, so a read at readIndex finds what was
            // written delay samples earlier.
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

    // Filter states and modulation depth return to their start values; feedback gains and cut
    // coefficients keep what the setters last computed.
    for (auto& state : filterStates)
        state = {};

    modulationDepth = baseModulationDepth;

    // setupLines clears every buffer as it re-times the line.
    setupLines();
}

// Cubic taper: 0.5 gives 0.125.
void FdnReverb::setWet (float v) noexcept { wetLevel = v * v * v; }

void FdnReverb::setSize (float v) noexcept
{
    // v = 1 gives b of about 0.969 and v = 0 about 0.051; raising b to 9.1875 times each line's
    // delay in seconds gives every line the same decay per second. For example, 3241 samples at
    // 44100 with v = 1 gives 0.969^0.675 / sqrt 8, about 0.346.
    const float b = 0.6370253f * std::atan (20.0f * v * std::sqrt (v) + 0.080000006f);
    const float rate = sampleRate;
    // The unnormalised Hadamard mix multiplies a vector's length by sqrt 8, and this divisor
    // cancels that.
    const float norm = std::sqrt ((float) linesPerChannel);

    for (auto& row : lines)
        for (auto& line : row)
            line.feedbackGain = std::pow (b, 9.1875f * line.length / rate) / norm;
}

void FdnReverb::setLowCut (float v) noexcept
{
    // runSamples subtracts a one-pole low-pass with b from the high-cut output, so a larger v,
    // which gives a smaller b, follows the signal faster and removes more.
    const float b = cutCoefficient (v, sampleRate);
    lowCutCoefficient = b;
    lowCutComplement = 1.0f - b;
}

void FdnReverb::setHighCut (float v) noexcept
{
    // runSamples smooths the line sum as highCut = (1 - a) * sum + a * highCut, so a larger v,
    // which gives a smaller a, lets more highs through.
    const float a = cutCoefficient (v, sampleRate);
    highCutCoefficient = a;
    highCutComplement = 1.0f - a;
}

void FdnReverb::process (float* const* channelData, int numChannels, int numSamples, float blockGain) noexcept
{
    processOnPath (SimdPaths::active(), channelData, numChannels, numSamples, blockGain);
}

void FdnReverb::processOnPath (SimdPath path, float* const* channelData, int numChannels, int numSamples,
                               float blockGain) noexcept
{
    // An empty block returns before any state is touched.
    if (numSamples <= 0 || numChannels <= 0)
        return;

    // Channels past the second are left as they were.
    const int numActive = std::min (numChannels, channels);
    FdnReverbBlock::State st;

    // All sixteen lines are loaded even for mono, because runSamples advances every line's
    // oscillator whatever numActive is.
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
            // The mask keeps every slot inside taps[c].
            st.slot[c][k] = permutation[c][k] & (lineCount - 1);
            st.twoCos[l] = line.twoCos;
            st.y[l] = line.y;
            st.yPrevious[l] = line.yPrevious;
            st.offset[l] = line.modulationOffset;
            st.fraction[l] = line.modulationFraction;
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
    // The block gain is folded into the wet gain once per block.
    st.wetGain = wetLevel * blockGain;
    st.depth = modulationDepth;

    if (! SimdPaths::isAvailable (path))
        path = SimdPath::scalar;

    // Without the x86 kernels compiled in, every path falls through to the scalar run.
    switch (path)
    {
#if TOLLYVANDREL_X86_KERNELS
    case SimdPath::avx512:
        FdnReverbBlock::runAvx512 (st, channelData, numActive, numSamples);
        break;
    case SimdPath::avx2:
        FdnReverbBlock::runAvx2 (st, channelData, numActive, numSamples);
        break;
    case SimdPath::sse2:
        FdnReverbBlock::runSse2 (st, channelData, numActive, numSamples);
        break;
#endif
    default:
        FdnReverbBlock::runScalar (st, channelData, numActive, numSamples);
        break;
    }

    // The oscillator state of all sixteen lines comes back, matching what the run advanced.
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
