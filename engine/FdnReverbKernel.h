#pragma once

// The reverb over windows of V::width consecutive samples, one sample per vector lane. Within a sample step the
// sixteen lines only meet in the mixing matrix, and from one sample to the next only through their buffers,
// whose reads lie at least a line length behind the writes. So while every line is longer than a window, a
// window's fixed taps can all be read before its writes, and its moving taps after them, with the results of
// the sample-by-sample order: each lane does exactly the scalar arithmetic of its sample (the build forbids
// FMA contraction). Only the tap oscillators and the output filters are recursions from sample to sample;
// the oscillators run across the lines and are transposed, the filters run in scalar code.
//
// The lanes run backwards in time (lane j holds sample W - 1 - j of the window), because the line indices
// count down: a line's window of samples is then one ascending run of its buffer, read or written whole.
//
// A vector type V gives the lane width W, the float, int and double vector types F, I and D (D holds W / 2
// doubles) and the operations below. Included by one translation unit per instruction set; each defines
// REVERB_TARGET first (empty, or a target attribute) and includes every header this one uses before it, so
// that only the functions below are compiled for the wider instruction set.

#include "engine/FdnReverbBlock.h"

#include <algorithm>
#include <cmath>
#include <utility>

#ifndef REVERB_TARGET
# error "Define REVERB_TARGET before including FdnReverbKernel.h"
#endif

namespace FdnReverbBlock
{
    namespace
    {
        namespace kernel
        {
            constexpr int lineSize = FdnReverb::lineSize;

            // The tap oscillators' depth and amplitude bound every moving-tap offset to [0, maxOffset].
            constexpr float maxDepth = 31.0f;
            constexpr int maxOffset = 62;

            // Whether the whole block can run in windows of `width` samples. The fixed tap of a line at distance
            // d = length behind its write index meets a write of the same window only if d < width; a moving tap
            // reads at distance d + offset (+ 1) and meets a write of a later sample of the window only if that
            // distance comes within width of the buffer size. The offset bound needs the oscillators' amplitude
            // within 1.01: with |cos w| < 1, y^2 - 2 cos w y yPrevious + yPrevious^2 = A^2 sin^2 w holds for the
            // recursion.
            inline bool windowsFit (const State& st, int numActive, int width) noexcept
            {
                if (! (st.depth >= 0.0f && st.depth <= maxDepth))
                    return false;

                for (int l = 0; l < allLines; ++l)
                {
                    const double y = st.y[l], yp = st.yPrevious[l], halfTwoCos = 0.5 * st.twoCos[l];
                    const double energy = y * y - st.twoCos[l] * y * yp + yp * yp;

                    if (! (std::abs (halfTwoCos) < 1.0 && energy <= 1.0201 * (1.0 - halfTwoCos * halfTwoCos)))
                        return false;
                }

                for (int c = 0; c < numActive; ++c)
                {
                    for (int k = 0; k < lineCount; ++k)
                    {
                        const int d = (st.readIndex[c][k] - st.writeIndex[c][k]) & mask;

                        if (d < width || d > lineSize - width - maxOffset - 2)
                            return false;
                    }
                }

                return true;
            }

            // How many windows from now on read and write no line across its buffer's start: each of their fixed
            // taps and writes is one ascending run inside the buffer. (A moving tap may still run past the end; it
            // checks for itself.)
            template <int width>
            inline int windowsWithoutWrap (const State& st, int numActive, int limit) noexcept
            {
                int run = limit;

                for (int c = 0; c < numActive; ++c)
                {
                    for (int k = 0; k < lineCount; ++k)
                    {
                        const int lowest = std::min (st.readIndex[c][k], st.writeIndex[c][k]) - (width - 1);

                        if (lowest < 0)
                            return 0;

                        run = std::min (run, lowest / width + 1);
                    }
                }

                return run;
            }

            template <typename V>
            REVERB_TARGET inline typename V::F loadWindow (const float* line, int at) noexcept
            {
                at &= mask;

                if (at <= lineSize - V::width)
                    return V::loadu (line + at);

                return V::gather (line, V::andInt (V::addInt (V::setInt (at), V::lanes()), V::setInt (mask)));
            }

            template <typename V>
            REVERB_TARGET inline void storeWindow (float* line, int at, typename V::F value) noexcept
            {
                at &= mask;

                if (at <= lineSize - V::width)
                {
                    V::storeu (line + at, value);
                    return;
                }

                alignas (64) float lanes[V::width];
                V::storeu (lanes, value);

                for (int j = 0; j < V::width; ++j)
                    line[(at + j) & mask] = lanes[j];
            }

            // The moving tap of one line over the window, its first lane at `at`: (a + 1e-10) + (b - a) x fraction,
            // with a and b the neighbours at the lane's offset. The offsets move by less than one sample per
            // window, so a window mostly reads two ascending runs.
            template <typename V>
            REVERB_TARGET inline typename V::F movingTap (const float* line, int at, typename V::F position) noexcept
            {
                using F = typename V::F;
                using I = typename V::I;

                const I offsets = V::truncate (position);
                const F fraction = V::sub (position, V::toFloat (offsets));
                const int first = V::firstInt (offsets);
                const int start = (at + first) & mask;
                F a, b;

                if (V::allEqual (offsets, first) && start <= lineSize - V::width - 1)
                {
                    a = V::loadu (line + start);
                    b = V::loadu (line + start + 1);
                }
                else
                {
                    const I m = V::setInt (mask);
                    const I index = V::andInt (V::addInt (V::addInt (V::setInt (at), V::lanes()), offsets), m);
                    a = V::gather (line, index);
                    b = V::gather (line, V::andInt (V::addInt (index, V::setInt (1)), m));
                }

                return V::add (V::add (a, V::set (antiDenormal)), V::mul (V::sub (b, a), fraction));
            }

            // One row of the mixing, summed over the slots in order: sum + (-1) x tap is the scalar form's
            // sum + sign x tap. The signs are template constants, so nothing of the selection is left at run time.
            template <typename V, int row, int slot = 1>
            REVERB_TARGET inline typename V::F mixRow (typename V::F sum, const typename V::F* taps,
                                                       const typename V::F* negated) noexcept
            {
                if constexpr (slot == lineCount)
                    return sum;
                else
                    return mixRow<V, row, slot + 1> (
                        V::add (sum, hadamardSign (slot, row) > 0.0f ? taps[slot] : negated[slot]), taps, negated);
            }

            template <typename V, int... rows>
            REVERB_TARGET inline void mixRows (const typename V::F* taps, typename V::F* mix,
                                               std::integer_sequence<int, rows...>) noexcept
            {
                typename V::F negated[lineCount];

                for (int s = 1; s < lineCount; ++s)
                    negated[s] = V::mul (V::set (-1.0f), taps[s]);

                ((mix[rows] = mixRow<V, rows> (taps[0], taps, negated)), ...);
            }

            // The network's registers over a run of windows, and one window of it.
            template <typename V, int numActive>
            struct Windows
            {
                using F = typename V::F;
                using D = typename V::D;
                static constexpr int W = V::width;
                static constexpr int rowBlocks = allLines / W; // the lines as rows of W lanes
                static constexpr int oscillatorVectors = 2 * rowBlocks;

                State& st;
                float* const* channelData;
                D y[oscillatorVectors], yPrevious[oscillatorVectors], twoCos[oscillatorVectors];
                F depth, wet, oneMinusA;
                float highCut[2], lowCut[2];
                F rows[rowBlocks][W], lastRows[rowBlocks];
                F slots[2][lineCount], mix[2][lineCount];

                REVERB_TARGET Windows (State& state, float* const* channels) noexcept
                    : st (state)
                    , channelData (channels)
                    , depth (V::set (state.depth))
                    , wet (V::set (state.wetGain))
                    , oneMinusA (V::set (state.oneMinusA))
                    , highCut { state.highCut[0], state.highCut[1] }
                    , lowCut { state.lowCut[0], state.lowCut[1] }
                {
                    for (int g = 0; g < oscillatorVectors; ++g)
                    {
                        y[g] = V::loaduD (st.y + g * (W / 2));
                        yPrevious[g] = V::loaduD (st.yPrevious + g * (W / 2));
                        twoCos[g] = V::loaduD (st.twoCos + g * (W / 2));
                    }
                }

                // Tap oscillators: lines across the lanes, one row per sample, then transposed so that each line's
                // offsets run along the window.
                REVERB_TARGET void turnOscillators() noexcept
                {
                    const F one = V::set (1.0f);

                    for (int t = 0; t < W; ++t)
                    {
                        for (int r = 0; r < rowBlocks; ++r)
                            rows[r][W - 1 - t] = V::mul (depth, V::add (V::toFloat (y[2 * r], y[2 * r + 1]), one));

                        for (int g = 0; g < oscillatorVectors; ++g)
                        {
                            const D next = V::subD (V::mulD (twoCos[g], y[g]), yPrevious[g]);
                            yPrevious[g] = y[g];
                            y[g] = next;
                        }
                    }

                    for (int r = 0; r < rowBlocks; ++r)
                    {
                        lastRows[r] = rows[r][0];
                        V::transpose (rows[r]);
                    }
                }

                // The window at sample i0, `shift` samples after the current line indices. Without wrapping, every
                // fixed tap and write of it lies inside its buffer.
                template <bool wrapping>
                REVERB_TARGET void window (int i0, int shift) noexcept
                {
                    const F tiny = V::set (antiDenormal);
                    turnOscillators();

                    // Fixed taps, read before the window's writes.
                    for (int c = 0; c < numActive; ++c)
                    {
                        for (int k = 0; k < lineCount; ++k)
                        {
                            const int at = st.readIndex[c][k] - (W - 1) - shift;
                            const float* const line = st.buffers[c][k];
                            const F tap = wrapping ? loadWindow<V> (line, at) : V::loadu (line + at);
                            slots[c][st.slot[c][k]] = V::add (tap, tiny);
                        }
                    }

                    for (int c = 0; c < numActive; ++c)
                        mixRows<V> (slots[c], mix[c], std::make_integer_sequence<int, lineCount> {});

                    if (numActive == 2)
                    {
                        const F first = mix[0][0];
                        mix[0][0] = V::negate (mix[1][0]);
                        mix[1][0] = V::negate (first);
                    }

                    alignas (64) float filterInput[2][W];

                    for (int c = 0; c < numActive; ++c)
                    {
                        const F x = V::reverse (V::loadu (channelData[c] + i0));

                        for (int k = 0; k < lineCount; ++k)
                        {
                            const int at = st.writeIndex[c][k] - (W - 1) - shift;
                            float* const line = st.buffers[c][k];
                            const F value = V::add (V::mul (V::set (st.gain[c][k]), mix[c][k]), x);

                            if (wrapping)
                                storeWindow<V> (line, at, value);
                            else
                                V::storeu (line + at, value);
                        }

                        // Moving taps, read after the window's writes.
                        F sum = V::set (0.0f);

                        for (int k = 0; k < lineCount; ++k)
                        {
                            const int l = c * lineCount + k;
                            const int at = st.readIndex[c][k] - (W - 1) - shift;
                            sum = V::add (sum, movingTap<V> (st.buffers[c][k], at, rows[l / W][l % W]));
                        }

                        V::storeu (filterInput[c], V::reverse (V::add (V::mul (oneMinusA, sum), tiny)));
                    }

                    // The output filters, sample by sample; both channels' recursions side by side.
                    const float a = st.a, b = st.b, oneMinusB = st.oneMinusB;
                    alignas (64) float filtered[2][W];

                    for (int t = 0; t < W; ++t)
                    {
                        for (int c = 0; c < numActive; ++c)
                        {
                            highCut[c] = filterInput[c][t] + a * highCut[c];
                            lowCut[c] = b * lowCut[c] + oneMinusB * highCut[c];
                            filtered[c][t] = highCut[c] - lowCut[c];
                        }
                    }

                    for (int c = 0; c < numActive; ++c)
                    {
                        float* const samples = channelData[c] + i0;
                        V::storeu (samples, V::add (V::loadu (samples), V::mul (wet, V::loadu (filtered[c]))));
                    }
                }

                void advance (int samples) noexcept
                {
                    for (int c = 0; c < numActive; ++c)
                    {
                        for (int k = 0; k < lineCount; ++k)
                        {
                            st.readIndex[c][k] = (st.readIndex[c][k] - samples) & mask;
                            st.writeIndex[c][k] = (st.writeIndex[c][k] - samples) & mask;
                        }
                    }
                }

                // What the last sample leaves: its oscillators, offsets, taps, mixing results and filter states.
                REVERB_TARGET void finish() noexcept
                {
                    for (int g = 0; g < oscillatorVectors; ++g)
                    {
                        V::storeuD (st.y + g * (W / 2), y[g]);
                        V::storeuD (st.yPrevious + g * (W / 2), yPrevious[g]);
                    }

                    for (int r = 0; r < rowBlocks; ++r)
                    {
                        alignas (64) float m[W];
                        V::storeu (m, lastRows[r]);

                        for (int q = 0; q < W; ++q)
                        {
                            st.offset[r * W + q] = (int) m[q];
                            st.fraction[r * W + q] = m[q] - (float) st.offset[r * W + q];
                        }
                    }

                    for (int c = 0; c < numActive; ++c)
                    {
                        for (int k = 0; k < lineCount; ++k)
                        {
                            st.taps[c][k] = V::first (slots[c][k]);
                            st.mix[c][k] = V::first (mix[c][k]);
                        }

                        st.highCut[c] = highCut[c];
                        st.lowCut[c] = lowCut[c];
                    }
                }
            };

            template <typename V, int numActive>
            REVERB_TARGET void runWindows (State& st, float* const* channelData, int numSamples) noexcept
            {
                constexpr int W = V::width;
                const int windows = windowsFit (st, numActive, W) ? numSamples / W : 0;

                if (windows > 0)
                {
                    Windows<V, numActive> network (st, channelData);

                    for (int window = 0; window < windows;)
                    {
                        const int run = windowsWithoutWrap<W> (st, numActive, windows - window);

                        if (run == 0)
                        {
                            network.template window<true> (window * W, 0);
                            network.advance (W);
                            ++window;
                            continue;
                        }

                        for (int n = 0; n < run; ++n)
                            network.template window<false> ((window + n) * W, n * W);

                        network.advance (run * W);
                        window += run;
                    }

                    network.finish();
                }

                runSamples<numActive> (st, channelData, windows * W, numSamples);
            }

            template <typename V>
            REVERB_TARGET void run (State& st, float* const* channelData, int numActive, int numSamples) noexcept
            {
                if (numActive >= 2)
                    runWindows<V, 2> (st, channelData, numSamples);
                else
                    runWindows<V, 1> (st, channelData, numSamples);
            }
        } // namespace kernel
    }     // namespace
} // namespace FdnReverbBlock
