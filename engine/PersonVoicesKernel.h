#pragma once

// The persons as the lanes of vectors: one lane per person, a group of `V::width` persons at a time over a
// chunk of samples. Each lane does exactly the scalar arithmetic of one person (the build forbids FMA
// contraction), and the lanes' contributions are summed into the output in person order afterwards, so the
// result is bit-identical to the sample-by-sample order.
//
// A vector type V gives the lane width, the float and int vector types F and I, the arithmetic,
// frameOffset (index) (the float offset of a ring frame), gather<stereo> (frames, offsets), which returns
// RingFrames<V>: the ring frames {I0, Q0, I1, Q1} at J (older) and J + 1 (newer) of every lane as one vector
// per ring and position, and transpose, which turns width rows of width floats into columns. The comparisons
// return V's mask type, which select and bitAnd take.
//
// Included by the SSE2, the AVX2 and the AVX-512 translation units. Each defines PERSON_VOICES_TARGET first
// (empty, or a target attribute) and includes every header this one uses before it, so that only the
// functions below are compiled for the wider instruction set. Everything sits in an anonymous namespace: the
// instantiations never meet at link time.

#include "engine/DelayRings.h"
#include "engine/PersonVoices.h"

#include <algorithm>
#include <emmintrin.h>

#ifndef PERSON_VOICES_TARGET
# error "Define PERSON_VOICES_TARGET before including PersonVoicesKernel.h"
#endif

namespace PersonVoices
{
    namespace detail
    {
        // The AVX2 and AVX-512 paths, each in its own translation unit; only called where the processor has them.
        // population is already limited to 1 to maxPersons.
        void renderAvx2 (Person* persons, const Settings& settings, int population, const DelayRings& rings,
                         int writeIndex, float* const* out, int numSamples) noexcept;
        void renderAvx512 (Person* persons, const Settings& settings, int population, const DelayRings& rings,
                           int writeIndex, float* const* out, int numSamples) noexcept;
    } // namespace detail

    namespace
    {
        namespace kernel
        {
            constexpr int laneCapacity = 64; // 60 persons rounded up to whole groups of 4, 8 and 16
            // Samples between two sums into the output: 64 for 4 lanes, 32 for 8 and 16, which keeps a chunk's
            // tracks and scratch in L1 and the audio thread's stack at about 16 KiB.
            template <int width>
            constexpr int chunkLength = width >= 8 ? 32 : 64;
            constexpr int ringMask = DelayRings::mask;

            // What V::gather returns: the four rings at J and at J + 1, one vector of lanes each.
            template <typename V>
            struct RingFrames
            {
                typename V::F i0, q0, i1, q1;
                typename V::F newerI0, newerQ0, newerI1, newerQ1;
            };

            // All persons' state as structure of arrays.
            struct alignas (64) Lanes
            {
                float delaySine[laneCapacity], delayCosine[laneCapacity], delayStep[laneCapacity],
                    delayDepth[laneCapacity];
                float pitchSine[laneCapacity], pitchCosine[laneCapacity], pitchStep[laneCapacity],
                    pitchDepth[laneCapacity];
                float shiftSine[laneCapacity], shiftCosine[laneCapacity], shiftStep[laneCapacity];
                float gain[laneCapacity], panLeft[laneCapacity], panRight[laneCapacity];
                float fade[laneCapacity], fadeStep[laneCapacity], readFraction[laneCapacity];
                int delay[laneCapacity], targetDelay[laneCapacity], readIndex[laneCapacity];
            };

            // The handler's fields are read here, once per render call.
            PERSON_VOICES_TARGET inline void loadLanes (Lanes& l, const Person* persons, int count) noexcept
            {
                for (int j = 0; j < laneCapacity; ++j)
                {
                    if (j < count)
                    {
                        const Person& p = persons[j];
                        l.delaySine[j] = p.delayLfo.sine;
                        l.delayCosine[j] = p.delayLfo.cosine;
                        l.delayStep[j] = p.delayLfo.step.load();
                        l.delayDepth[j] = p.delayModDepth.load();
                        l.pitchSine[j] = p.pitchLfo.sine;
                        l.pitchCosine[j] = p.pitchLfo.cosine;
                        l.pitchStep[j] = p.pitchLfo.step.load();
                        l.pitchDepth[j] = p.pitchModDepth.load();
                        l.shiftSine[j] = p.shift.sine;
                        l.shiftCosine[j] = p.shift.cosine;
                        l.shiftStep[j] = p.shift.step.load();
                        l.gain[j] = p.gain.load();
                        l.panLeft[j] = p.panLeft.load();
                        l.panRight[j] = p.panRight.load();
                        l.fade[j] = p.fade;
                        l.fadeStep[j] = p.fadeStep;
                        l.readFraction[j] = p.readFraction;
                        l.delay[j] = p.delay;
                        l.targetDelay[j] = p.targetDelay.load();
                        l.readIndex[j] = p.readIndex;
                    }
                    else
                    {
                        // Idle lanes: a still, silent voice whose results are thrown away.
                        l.delaySine[j] = 0.0f;
                        l.delayCosine[j] = 1.0f;
                        l.delayStep[j] = 0.0f;
                        l.delayDepth[j] = 0.0f;
                        l.pitchSine[j] = 0.0f;
                        l.pitchCosine[j] = 1.0f;
                        l.pitchStep[j] = 0.0f;
                        l.pitchDepth[j] = 0.0f;
                        l.shiftSine[j] = 0.0f;
                        l.shiftCosine[j] = 1.0f;
                        l.shiftStep[j] = 0.0f;
                        l.gain[j] = 0.0f;
                        l.panLeft[j] = 0.0f;
                        l.panRight[j] = 0.0f;
                        l.fade[j] = 1.0f;
                        l.fadeStep[j] = 0.0f;
                        l.readFraction[j] = 0.0f;
                        l.delay[j] = 1;
                        l.targetDelay[j] = 1;
                        l.readIndex[j] = 0;
                    }
                }
            }

            // Writes back only what the audio thread owns: the handler's fields may have changed meanwhile.
            PERSON_VOICES_TARGET inline void storeLane (const Lanes& l, Person& p, int j) noexcept
            {
                p.delayLfo.sine = l.delaySine[j];
                p.delayLfo.cosine = l.delayCosine[j];
                p.pitchLfo.sine = l.pitchSine[j];
                p.pitchLfo.cosine = l.pitchCosine[j];
                p.shift.sine = l.shiftSine[j];
                p.shift.cosine = l.shiftCosine[j];
                p.fade = l.fade[j];
                p.fadeStep = l.fadeStep[j];
                p.delay = l.delay[j];
                p.readFraction = l.readFraction[j];
                p.readIndex = l.readIndex[j];
            }

            // The position stage of one group: the delay and pitch LFOs and the read position that follows the
            // delay LFO, for consecutive samples from a ring write index on.
            template <typename V>
            struct PositionStage
            {
                using F = typename V::F;
                using I = typename V::I;

                F delaySine, delayCosine, pitchSine, pitchCosine;
                F delayStep, delayDepth, pitchStep;
                I w;

                PositionStage() = default;

                PERSON_VOICES_TARGET PositionStage (const Lanes& l, int o, int writeIndex) noexcept
                    : delaySine (V::load (l.delaySine + o))
                    , delayCosine (V::load (l.delayCosine + o))
                    , pitchSine (V::load (l.pitchSine + o))
                    , pitchCosine (V::load (l.pitchCosine + o))
                    , delayStep (V::load (l.delayStep + o))
                    , delayDepth (V::load (l.delayDepth + o))
                    , pitchStep (V::load (l.pitchStep + o))
                    , w (V::setInt (writeIndex))
                {
                }

                // One turn of both LFOs: the delay LFO, then the pitch LFO.
                PERSON_VOICES_TARGET void turnLfos() noexcept
                {
                    delaySine = V::sub (delaySine, V::mul (delayStep, delayCosine));
                    delayCosine = V::add (delayCosine, V::mul (delayStep, delaySine));
                    pitchSine = V::sub (pitchSine, V::mul (pitchStep, pitchCosine));
                    pitchCosine = V::add (pitchCosine, V::mul (pitchStep, pitchSine));
                }

                // The ring index J of the older sample read at the current write index, with P = delay LFO x depth
                // + delay, n = trunc (max (1, P)) and fraction := P - n. max (1, P) keeps a NaN P, as the scalar
                // "if (P < 1) P = 1" does.
                PERSON_VOICES_TARGET I readIndex (F delayFloat, F& fraction) const noexcept
                {
                    const F position = V::max (V::set (1.0f), V::add (V::mul (delaySine, delayDepth), delayFloat));
                    const I n = V::truncate (position);
                    fraction = V::sub (position, V::toFloat (n));
                    return V::andInt (V::subInt (w, n), V::setInt (ringMask));
                }

                // The whole stage for one sample, moving on to the next write index.
                PERSON_VOICES_TARGET I advance (F delayFloat, F& fraction) noexcept
                {
                    turnLfos();
                    const I index = readIndex (delayFloat, fraction);
                    w = V::addInt (w, V::setInt (1));
                    return index;
                }

                PERSON_VOICES_TARGET void store (Lanes& l, int o) const noexcept
                {
                    V::store (l.delaySine + o, delaySine);
                    V::store (l.delayCosine + o, delayCosine);
                    V::store (l.pitchSine + o, pitchSine);
                    V::store (l.pitchCosine + o, pitchCosine);
                }
            };

            // One channel's single-sideband voice, interpolated between the ring frames at J and J + 1.
            template <typename V, typename F = typename V::F>
            PERSON_VOICES_TARGET inline F channelVoice (F q, F i, F newerQ, F newerI, F shiftSine, F shiftCosine,
                                                        F fraction) noexcept
            {
                const F a = V::add (V::mul (q, shiftCosine), V::mul (i, shiftSine));
                const F b = V::add (V::mul (newerQ, shiftCosine), V::mul (newerI, shiftSine));
                return V::add (V::mul (V::sub (a, b), fraction), b);
            }

            // Adds lanes 0 to lanes - 1 of a [sample][width] scratch into out, lane after lane for each sample, four
            // samples at a time after 4 x 4 transposes.
            template <int width>
            PERSON_VOICES_TARGET void addLanesByQuads (float* out, const float* scratch, int lanes,
                                                       int numSamples) noexcept
            {
                int i = 0;

                for (; i + 4 <= numSamples; i += 4)
                {
                    __m128 sum = _mm_loadu_ps (out + i);

                    for (int quad = 0; quad * 4 < lanes; ++quad)
                    {
                        const float* s = scratch + i * width + quad * 4;
                        __m128 r0 = _mm_load_ps (s);
                        __m128 r1 = _mm_load_ps (s + width);
                        __m128 r2 = _mm_load_ps (s + 2 * width);
                        __m128 r3 = _mm_load_ps (s + 3 * width);
                        _MM_TRANSPOSE4_PS (r0, r1, r2, r3);

                        const int left = lanes - quad * 4;
                        sum = _mm_add_ps (sum, r0);

                        if (left > 1)
                            sum = _mm_add_ps (sum, r1);
                        if (left > 2)
                            sum = _mm_add_ps (sum, r2);
                        if (left > 3)
                            sum = _mm_add_ps (sum, r3);
                    }

                    _mm_storeu_ps (out + i, sum);
                }

                for (; i < numSamples; ++i)
                    for (int lane = 0; lane < lanes; ++lane)
                        out[i] += scratch[i * width + lane];
            }

            // The same sums, V::width samples at a time after a V::width x V::width transpose while whole rows
            // remain.
            template <typename V>
            PERSON_VOICES_TARGET void addLanes (float* out, const float* scratch, int lanes, int numSamples) noexcept
            {
                using F = typename V::F;
                constexpr int width = V::width;
                int i = 0;

                for (; i + width <= numSamples; i += width)
                {
                    F rows[width];

                    for (int r = 0; r < width; ++r)
                        rows[r] = V::load (scratch + (i + r) * width);

                    V::transpose (rows);

                    F sum = V::loadu (out + i);

                    for (int lane = 0; lane < lanes; ++lane)
                        sum = V::add (sum, rows[lane]);

                    V::storeu (out + i, sum);
                }

                addLanesByQuads<width> (out + i, scratch + i * width, lanes, numSamples - i);
            }

            // Both stages for the persons of the group at `first` over one chunk, while a dip is under way in at
            // least one of them: the jump at the bottom of a dip changes the delay for the next sample's position.
            // Lane j's contribution to channel c of sample i goes to scratch[c][i * width + j].
            template <typename V, bool stereo>
            PERSON_VOICES_TARGET void runGroupFading (Lanes& l, int first, float pitchAllStep, const DelayRings& rings,
                                                      int writeIndex, float* scratch0, float* scratch1,
                                                      int numSamples) noexcept
            {
                using F = typename V::F;
                using I = typename V::I;
                constexpr int width = V::width;
                const int o = first;

                PositionStage<V> position (l, o, writeIndex);
                F shiftSine = V::load (l.shiftSine + o), shiftCosine = V::load (l.shiftCosine + o);
                const F pitchDepth = V::load (l.pitchDepth + o);
                const F shiftStep = V::load (l.shiftStep + o), pitchAll = V::set (pitchAllStep);
                const F gain = V::load (l.gain + o), panLeft = V::load (l.panLeft + o),
                        panRight = V::load (l.panRight + o);
                F fade = V::load (l.fade + o), fadeStep = V::load (l.fadeStep + o);
                F fraction = V::load (l.readFraction + o);
                I delay = V::loadInt (l.delay + o), index = V::loadInt (l.readIndex + o);
                const I targetDelay = V::loadInt (l.targetDelay + o);

                F delayFloat = V::toFloat (delay);
                const F zero = V::set (0.0f), one = V::set (1.0f), rise = V::set (Person::fadeRate);
                alignas (64) int offsets[width];

                for (int i = 0; i < numSamples; ++i)
                {
                    index = position.advance (delayFloat, fraction);

                    const F s = V::add (V::add (V::mul (pitchDepth, position.pitchSine), shiftStep), pitchAll);
                    shiftSine = V::sub (shiftSine, V::mul (s, shiftCosine));
                    shiftCosine = V::add (shiftCosine, V::mul (s, shiftSine));

                    V::storeInt (offsets, V::frameOffset (index));
                    const RingFrames<V> f = V::template gather<stereo> (rings.frames, offsets);

                    // The contribution uses the fade from before this sample's fade step.
                    const F k = V::mul (gain, fade);

                    {
                        const F v =
                            channelVoice<V> (f.q0, f.i0, f.newerQ0, f.newerI0, shiftSine, shiftCosine, fraction);
                        V::store (scratch0 + i * width, V::mul (V::mul (panLeft, k), v));
                    }

                    if constexpr (stereo)
                    {
                        const F v =
                            channelVoice<V> (f.q1, f.i1, f.newerQ1, f.newerI1, shiftSine, shiftCosine, fraction);
                        V::store (scratch1 + i * width, V::mul (V::mul (panRight, k), v));
                    }

                    const auto active = V::notEqual (fadeStep, zero);
                    fade = V::select (active, V::add (fade, fadeStep), fade);
                    const auto bottom = V::bitAnd (active, V::less (fade, zero));
                    const auto top = V::bitAnd (active, V::greater (fade, one));
                    fadeStep = V::select (bottom, rise, fadeStep);
                    delay = V::selectInt (bottom, targetDelay, delay);
                    delayFloat = V::toFloat (delay);
                    fade = V::select (top, one, fade);
                    fadeStep = V::select (top, zero, fadeStep);
                }

                position.store (l, o);
                V::store (l.shiftSine + o, shiftSine);
                V::store (l.shiftCosine + o, shiftCosine);
                V::store (l.fade + o, fade);
                V::store (l.fadeStep + o, fadeStep);
                V::store (l.readFraction + o, fraction);
                V::storeInt (l.delay + o, delay);
                V::storeInt (l.readIndex + o, index);
            }

            // What the position stage and the shift oscillator of one group leave for the voice stage, sample by
            // sample over a chunk: the frame offsets of J, the read fractions and the shift oscillator.
            template <int width>
            struct Track
            {
                alignas (64) int offsets[chunkLength<width> * width];
                alignas (64) float fractions[chunkLength<width> * width];
                alignas (64) float shiftSines[chunkLength<width> * width];
                alignas (64) float shiftCosines[chunkLength<width> * width];
            };

            // The voice stage of one group at rest over a chunk, from its track. No sample depends on another, so
            // the ring loads of one sample overlap the arithmetic of the others.
            template <typename V, bool stereo>
            PERSON_VOICES_TARGET void voicesAtRest (const Lanes& l, int o, const Track<V::width>& track,
                                                    const DelayRings& rings, float* scratch0, float* scratch1,
                                                    int numSamples) noexcept
            {
                using F = typename V::F;
                constexpr int width = V::width;

                const F k = V::mul (V::load (l.gain + o), V::load (l.fade + o));
                const F leftGain = V::mul (V::load (l.panLeft + o), k);
                const F rightGain = V::mul (V::load (l.panRight + o), k);

                for (int i = 0; i < numSamples; ++i)
                {
                    const RingFrames<V> f = V::template gather<stereo> (rings.frames, track.offsets + i * width);
                    const F fraction = V::load (track.fractions + i * width);
                    const F shiftSine = V::load (track.shiftSines + i * width);
                    const F shiftCosine = V::load (track.shiftCosines + i * width);

                    {
                        const F v =
                            channelVoice<V> (f.q0, f.i0, f.newerQ0, f.newerI0, shiftSine, shiftCosine, fraction);
                        V::store (scratch0 + i * width, V::mul (leftGain, v));
                    }

                    if constexpr (stereo)
                    {
                        const F v =
                            channelVoice<V> (f.q1, f.i1, f.newerQ1, f.newerI1, shiftSine, shiftCosine, fraction);
                        V::store (scratch1 + i * width, V::mul (rightGain, v));
                    }
                }
            }

            // Both stages for `groups` consecutive groups at rest from the person at `first` over one chunk, the
            // common case: the delays and gains stay fixed. The oscillators of all the groups turn side by side,
            // so that their recursions overlap, and leave their tracks; then each group's voice stage runs from its
            // track and its lanes go into the output.
            template <typename V, bool stereo, int groups>
            PERSON_VOICES_TARGET void runGroupsAtRest (Lanes& l, int first, int population, float pitchAllStep,
                                                       const DelayRings& rings, int writeIndex, float* const* out,
                                                       Track<V::width>* tracks, float* scratch0, float* scratch1,
                                                       int numSamples) noexcept
            {
                using F = typename V::F;
                using I = typename V::I;
                constexpr int width = V::width;

                {
                    PositionStage<V> position[groups];
                    F delayFloat[groups], fraction[groups], shiftSine[groups], shiftCosine[groups];
                    F pitchDepth[groups], shiftStep[groups];
                    I index[groups];
                    const F pitchAll = V::set (pitchAllStep);

                    for (int g = 0; g < groups; ++g)
                    {
                        const int o = first + g * width;
                        position[g] = PositionStage<V> (l, o, writeIndex);
                        delayFloat[g] = V::toFloat (V::loadInt (l.delay + o));
                        fraction[g] = V::load (l.readFraction + o);
                        index[g] = V::loadInt (l.readIndex + o);
                        shiftSine[g] = V::load (l.shiftSine + o);
                        shiftCosine[g] = V::load (l.shiftCosine + o);
                        pitchDepth[g] = V::load (l.pitchDepth + o);
                        shiftStep[g] = V::load (l.shiftStep + o);
                    }

                    for (int i = 0; i < numSamples; ++i)
                    {
                        for (int g = 0; g < groups; ++g)
                        {
                            index[g] = position[g].advance (delayFloat[g], fraction[g]);

                            const F s =
                                V::add (V::add (V::mul (pitchDepth[g], position[g].pitchSine), shiftStep[g]), pitchAll);
                            shiftSine[g] = V::sub (shiftSine[g], V::mul (s, shiftCosine[g]));
                            shiftCosine[g] = V::add (shiftCosine[g], V::mul (s, shiftSine[g]));

                            V::storeInt (tracks[g].offsets + i * width, V::frameOffset (index[g]));
                            V::store (tracks[g].fractions + i * width, fraction[g]);
                            V::store (tracks[g].shiftSines + i * width, shiftSine[g]);
                            V::store (tracks[g].shiftCosines + i * width, shiftCosine[g]);
                        }
                    }

                    for (int g = 0; g < groups; ++g)
                    {
                        const int o = first + g * width;
                        position[g].store (l, o);
                        V::store (l.readFraction + o, fraction[g]);
                        V::storeInt (l.readIndex + o, index[g]);
                        V::store (l.shiftSine + o, shiftSine[g]);
                        V::store (l.shiftCosine + o, shiftCosine[g]);
                    }
                }

                for (int g = 0; g < groups; ++g)
                {
                    const int o = first + g * width;
                    const int lanes = std::min (width, population - o);
                    voicesAtRest<V, stereo> (l, o, tracks[g], rings, scratch0, scratch1, numSamples);
                    addLanes<V> (out[0], scratch0, lanes, numSamples);

                    if constexpr (stereo)
                        addLanes<V> (out[1], scratch1, lanes, numSamples);
                }
            }

            // The position stage alone: the LFOs turn every sample; the read position is needed only for the last.
            template <typename V>
            PERSON_VOICES_TARGET void runGroupSilent (Lanes& l, int first, int writeIndex, int numSamples) noexcept
            {
                using F = typename V::F;
                const int o = first;
                PositionStage<V> position (l, o, writeIndex + numSamples - 1);

                for (int i = 0; i < numSamples; ++i)
                    position.turnLfos();

                F fraction;
                V::storeInt (l.readIndex + o, position.readIndex (V::toFloat (V::loadInt (l.delay + o)), fraction));
                V::store (l.readFraction + o, fraction);
                position.store (l, o);
            }

            // A group at rest stays at rest within render: dips start only at the head of a block.
            template <typename V>
            PERSON_VOICES_TARGET inline bool isFading (const Lanes& l, int first) noexcept
            {
                return V::anyNonZero (V::load (l.fadeStep + first));
            }

            // Kept out of line so that the mono and stereo forms do not add up their scratch on the stack.
            template <typename V, bool stereo>
            __attribute__ ((noinline)) PERSON_VOICES_TARGET void
            renderSounding (Lanes& l, int population, float pitchAllStep, const DelayRings& rings, int writeIndex,
                            float* const* out, int numSamples) noexcept
            {
                constexpr int width = V::width;
                constexpr int chunk = chunkLength<width>;
                Track<width> tracks[2];
                alignas (64) float scratch0[chunk * width];
                alignas (64) float scratch1[stereo ? chunk * width : width];

                for (int start = 0; start < numSamples; start += chunk)
                {
                    const int length = std::min (chunk, numSamples - start);
                    const int w = (writeIndex + start) & ringMask;
                    float* const chunkOut[2] = { out[0] + start, stereo ? out[1] + start : nullptr };

                    for (int first = 0; first < population;)
                    {
                        if (isFading<V> (l, first))
                        {
                            runGroupFading<V, stereo> (l, first, pitchAllStep, rings, w, scratch0, scratch1, length);

                            const int lanes = std::min (width, population - first);
                            addLanes<V> (chunkOut[0], scratch0, lanes, length);

                            if constexpr (stereo)
                                addLanes<V> (chunkOut[1], scratch1, lanes, length);

                            first += width;
                        }
                        else if (first + width < population && ! isFading<V> (l, first + width))
                        {
                            runGroupsAtRest<V, stereo, 2> (l, first, population, pitchAllStep, rings, w, chunkOut,
                                                           tracks, scratch0, scratch1, length);
                            first += 2 * width;
                        }
                        else
                        {
                            runGroupsAtRest<V, stereo, 1> (l, first, population, pitchAllStep, rings, w, chunkOut,
                                                           tracks, scratch0, scratch1, length);
                            first += width;
                        }
                    }
                }
            }

            // render for 1 to 60 persons and at least one sample. With solo, every person runs its position stage
            // here except the sounding one, which the caller runs on its own.
            template <typename V>
            PERSON_VOICES_TARGET void renderLanes (Person* persons, const Settings& settings, int population,
                                                   const DelayRings& rings, int writeIndex, float* const* out,
                                                   int numSamples) noexcept
            {
                Lanes l;
                loadLanes (l, persons, population);

                if (settings.solo)
                {
                    for (int first = 0; first < population; first += V::width)
                        runGroupSilent<V> (l, first, writeIndex, numSamples);

                    for (int j = 0; j < population; ++j)
                        if (j != settings.soloPerson)
                            storeLane (l, persons[j], j);

                    return;
                }

                if (settings.numChannels >= 2)
                    renderSounding<V, true> (l, population, settings.pitchAllStep, rings, writeIndex, out, numSamples);
                else
                    renderSounding<V, false> (l, population, settings.pitchAllStep, rings, writeIndex, out, numSamples);

                for (int j = 0; j < population; ++j)
                    storeLane (l, persons[j], j);
            }
        } // namespace kernel
    }     // namespace
} // namespace PersonVoices
