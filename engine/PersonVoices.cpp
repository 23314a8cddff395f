#include "engine/PersonVoices.h"

#include "engine/DelayRings.h"

#include <algorithm>
#include <climits>
#include <cmath>

#if TOLLYVANDREL_X86_KERNELS
# define PERSON_VOICES_TARGET
# include "engine/PersonVoicesKernel.h"
#endif

namespace PersonVoices
{
    namespace
    {
        constexpr int ringMask = DelayRings::mask;
        constexpr int ringLength = DelayRings::length;
        constexpr float minimumPosition = 1.0f;

        // The fields the parameter handler may write while blocks run, read once per render call.
        struct Snapshot
        {
            float delayLfoStep, pitchLfoStep, shiftStep;
            float delayModDepth, pitchModDepth;
            float gain, panLeft, panRight;
            int targetDelay;
        };

        Snapshot takeSnapshot (const Person& p) noexcept
        {
            return { p.delayLfo.step.load(), p.pitchLfo.step.load(), p.shift.step.load(),
                     p.delayModDepth.load(), p.pitchModDepth.load(), p.gain.load(),
                     p.panLeft.load(),       p.panRight.load(),      p.targetDelay.load() };
        }

        int clampPopulation (int population) noexcept { return std::clamp (population, 0, maxPersons); }

        // Truncation as the vector path does it: out-of-range values and NaN give INT_MIN.
        inline int truncateToInt (float x) noexcept
        {
#if TOLLYVANDREL_X86_KERNELS
            return _mm_cvttss_si32 (_mm_set_ss (x));
#else
            return (x >= -2147483648.0f && x < 2147483648.0f) ? (int) x : INT_MIN;
#endif
        }

        // (w - n) AND mask without signed overflow for any n.
        inline int ringIndex (int w, int n) noexcept
        {
            return (int) (((unsigned) w - (unsigned) n) & (unsigned) ringMask);
        }

        inline void setPosition (Person& p, const Snapshot& s, int w) noexcept
        {
            float position = p.delayLfo.sine * s.delayModDepth + (float) p.delay;

            if (position < minimumPosition)
                position = minimumPosition;

            const int n = truncateToInt (position);
            p.readFraction = position - (float) n;
            p.readIndex = ringIndex (w, n);
        }

        // A person that does not sound only turns its LFOs; its read position matters only after the last sample.
        void advanceSilent (Person& p, const Snapshot& s, int writeIndex, int numSamples) noexcept
        {
            for (int i = 0; i < numSamples; ++i)
            {
                p.delayLfo.advance (s.delayLfoStep);
                p.pitchLfo.advance (s.pitchLfoStep);
            }

            setPosition (p, s, (writeIndex + numSamples - 1) & ringMask);
        }

        inline float voiceSample (const float* older, const float* newer, int lane, float cosine, float sine,
                                  float fraction) noexcept
        {
            const float a = older[lane + 1] * cosine + older[lane] * sine;
            const float b = newer[lane + 1] * cosine + newer[lane] * sine;
            return (a - b) * fraction + b;
        }

        inline void stepFade (Person& p, int targetDelay) noexcept
        {
            if (p.fadeStep != 0.0f)
            {
                p.fade = p.fade + p.fadeStep;

                if (p.fade < 0.0f)
                {
                    p.fadeStep = Person::fadeRate;
                    p.delay = targetDelay;
                }
                else if (p.fade > 1.0f)
                {
                    p.fade = 1.0f;
                    p.fadeStep = 0.0f;
                }
            }
        }

        // Both stages of one sounding person over the span. Persons are independent of each other, so running
        // them one after the other keeps every sample's sum in person order.
        template <bool stereo>
        void runSounding (Person& p, const Snapshot& s, float pitchAllStep, const DelayRings& rings, int writeIndex,
                          float* out0, float* out1, int numSamples) noexcept
        {
            for (int i = 0; i < numSamples; ++i)
            {
                p.delayLfo.advance (s.delayLfoStep);
                p.pitchLfo.advance (s.pitchLfoStep);
                setPosition (p, s, (writeIndex + i) & ringMask);

                p.shift.advance (s.pitchModDepth * p.pitchLfo.sine + s.shiftStep + pitchAllStep);

                const float* older = rings.frame (p.readIndex);
                const float* newer = rings.frame (p.readIndex + 1);
                const float k = s.gain * p.fade;
                const float c = p.shift.cosine, sn = p.shift.sine, f = p.readFraction;

                out0[i] += s.panLeft * k * voiceSample (older, newer, 0, c, sn, f);

                if constexpr (stereo)
                    out1[i] += s.panRight * k * voiceSample (older, newer, 2, c, sn, f);

                stepFade (p, s.targetDelay);
            }
        }

        void runScalar (Person& p, const Settings& settings, bool sounds, const DelayRings& rings, int writeIndex,
                        float* const* out, int numSamples) noexcept
        {
            const Snapshot s = takeSnapshot (p);

            if (! sounds)
                advanceSilent (p, s, writeIndex, numSamples);
            else if (settings.numChannels >= 2)
                runSounding<true> (p, s, settings.pitchAllStep, rings, writeIndex, out[0], out[1], numSamples);
            else
                runSounding<false> (p, s, settings.pitchAllStep, rings, writeIndex, out[0], nullptr, numSamples);
        }

        bool soloSounds (const Settings& settings, int population) noexcept
        {
            return settings.soloPerson >= 0 && settings.soloPerson < population;
        }

        // The read distances a person can reach over a span lie in [lo, hi]; returns the longest span for which
        // no read of J or J + 1 meets a ring index written later in the span. A read at distance n (modulo the
        // ring) looks L - n samples ahead of the write index, and J + 1 one more; distance 0 modulo L would make
        // J + 1 the very next index.
        int spanForDistances (double lo, double hi) noexcept
        {
            if (hi - lo >= (double) ringLength)
                return 1;

            const double block = std::floor (lo / ringLength);
            const double start = block * ringLength;

            if (lo == start || hi >= start + ringLength)
                return 1;

            return (int) std::min ((double) INT_MAX, start + ringLength - hi);
        }

    } // namespace

    int safeSpan (const Person* persons, int population, int maxSpan) noexcept
    {
        int span = std::max (maxSpan, 1);
        const int count = clampPopulation (population);

        for (int j = 0; j < count && span > 1; ++j)
        {
            const Person& p = persons[j];

            // The delay LFO keeps s^2 + c^2 - k s c constant, so |sine| stays below sqrt (E / (1 - k^2 / 4)).
            // Bounding with |k| of at least 0.01 also covers a step that the handler changes before render reads
            // it; the factors on top cover the rounding drift over any span.
            const double s = p.delayLfo.sine, c = p.delayLfo.cosine;
            const double k = std::max (std::abs ((double) p.delayLfo.step.load()), 0.01);

            if (! (k < 1.0))
                return 1;

            const double energy = s * s + c * c + k * std::abs (s * c);
            const double shrink = 1.0 - 0.25 * k * k;
            const double depth = std::abs ((double) p.delayModDepth.load());

            // Most persons swing far inside the ring. Squared, the swing below needs neither the square root nor
            // the rounding functions to show that it keeps every read more than a span below the ring's end.
            auto wellInside = [&] (int delay)
            {
                const double room = (double) (ringLength - span - 12) - 0.001 * depth - (double) delay;
                return delay >= 0 && room >= 0.0 && 1.002001 * depth * depth * energy <= room * room * shrink;
            };

            if (wellInside (p.delay) && (p.fadeStep >= 0.0f || wellInside (p.targetDelay.load())))
                continue;

            const double amplitude = std::sqrt (energy / shrink) * 1.001 + 0.001;

            // A few samples more for the float rounding of the read position.
            const double swing = amplitude * depth + 4.0;

            if (! std::isfinite (swing))
                return 1;

            auto spanFor = [swing] (int delay)
            {
                const double lo = std::max (1.0, std::floor ((double) delay - swing));
                const double hi = std::max (1.0, std::ceil ((double) delay + swing));
                return spanForDistances (lo, hi);
            };

            span = std::min (span, spanFor (p.delay));

            // A falling fade may jump to the target delay inside the span.
            if (p.fadeStep < 0.0f)
                span = std::min (span, spanFor (p.targetDelay.load()));
        }

        return std::max (span, 1);
    }

    namespace
    {
        void renderScalar (Person* persons, const Settings& settings, int population, const DelayRings& rings,
                           int writeIndex, float* const* out, int numSamples) noexcept
        {
            const bool soloSounding = settings.solo && soloSounds (settings, population);

            for (int j = 0; j < population; ++j)
            {
                const bool sounds = settings.solo ? (soloSounding && j == settings.soloPerson) : true;
                runScalar (persons[j], settings, sounds, rings, writeIndex, out, numSamples);
            }
        }

#if TOLLYVANDREL_X86_KERNELS
        struct Sse2
        {
            static constexpr int width = 4;
            using F = __m128;
            using I = __m128i;

            using Frames = kernel::RingFrames<Sse2>;

            static F load (const float* p) noexcept { return _mm_load_ps (p); }
            static F loadu (const float* p) noexcept { return _mm_loadu_ps (p); }
            static I loadInt (const int* p) noexcept { return _mm_load_si128 (reinterpret_cast<const __m128i*> (p)); }
            static void store (float* p, F v) noexcept { _mm_store_ps (p, v); }
            static void storeu (float* p, F v) noexcept { _mm_storeu_ps (p, v); }
            static void storeInt (int* p, I v) noexcept { _mm_store_si128 (reinterpret_cast<__m128i*> (p), v); }
            static F set (float x) noexcept { return _mm_set1_ps (x); }
            static I setInt (int x) noexcept { return _mm_set1_epi32 (x); }

            static F add (F a, F b) noexcept { return _mm_add_ps (a, b); }
            static F sub (F a, F b) noexcept { return _mm_sub_ps (a, b); }
            static F mul (F a, F b) noexcept { return _mm_mul_ps (a, b); }
            static F max (F a, F b) noexcept { return _mm_max_ps (a, b); }
            static I truncate (F a) noexcept { return _mm_cvttps_epi32 (a); }
            static F toFloat (I a) noexcept { return _mm_cvtepi32_ps (a); }
            static I addInt (I a, I b) noexcept { return _mm_add_epi32 (a, b); }
            static I subInt (I a, I b) noexcept { return _mm_sub_epi32 (a, b); }
            static I andInt (I a, I b) noexcept { return _mm_and_si128 (a, b); }

            static F notEqual (F a, F b) noexcept { return _mm_cmpneq_ps (a, b); }
            static F less (F a, F b) noexcept { return _mm_cmplt_ps (a, b); }
            static F greater (F a, F b) noexcept { return _mm_cmpgt_ps (a, b); }
            static F bitAnd (F a, F b) noexcept { return _mm_and_ps (a, b); }
            static F select (F mask, F a, F b) noexcept
            {
                return _mm_or_ps (_mm_and_ps (mask, a), _mm_andnot_ps (mask, b));
            }

            static I selectInt (F mask, I a, I b) noexcept
            {
                const I m = _mm_castps_si128 (mask);
                return _mm_or_si128 (_mm_and_si128 (m, a), _mm_andnot_si128 (m, b));
            }

            static bool anyNonZero (F a) noexcept { return _mm_movemask_ps (_mm_cmpneq_ps (a, _mm_setzero_ps())) != 0; }

            static I frameOffset (I index) noexcept { return _mm_slli_epi32 (index, 2); }

            // One aligned 16-byte frame {I0, Q0, I1, Q1} per lane and position, transposed into one vector per ring.
            template <bool stereo>
            static Frames gather (const float* frames, const int* at) noexcept
            {

                Frames f { _mm_load_ps (frames + at[0]),     _mm_load_ps (frames + at[1]),
                           _mm_load_ps (frames + at[2]),     _mm_load_ps (frames + at[3]),
                           _mm_load_ps (frames + at[0] + 4), _mm_load_ps (frames + at[1] + 4),
                           _mm_load_ps (frames + at[2] + 4), _mm_load_ps (frames + at[3] + 4) };
                _MM_TRANSPOSE4_PS (f.i0, f.q0, f.i1, f.q1);
                _MM_TRANSPOSE4_PS (f.newerI0, f.newerQ0, f.newerI1, f.newerQ1);
                return f;
            }

            static void transpose (F (&r)[width]) noexcept { _MM_TRANSPOSE4_PS (r[0], r[1], r[2], r[3]); }
        };
#endif
    } // namespace

    void renderOnPath (Path path, Person* persons, const Settings& settings, const DelayRings& rings, int writeIndex,
                       float* const* out, int numSamples) noexcept
    {
        const int population = clampPopulation (settings.population);

        if (numSamples <= 0 || population == 0)
            return;

        if (! SimdPaths::isAvailable (path) || path == Path::scalar)
        {
            renderScalar (persons, settings, population, rings, writeIndex, out, numSamples);
            return;
        }

#if TOLLYVANDREL_X86_KERNELS
        if (path == Path::avx512)
            detail::renderAvx512 (persons, settings, population, rings, writeIndex, out, numSamples);
        else if (path == Path::avx2)
            detail::renderAvx2 (persons, settings, population, rings, writeIndex, out, numSamples);
        else
            kernel::renderLanes<Sse2> (persons, settings, population, rings, writeIndex, out, numSamples);

        // The vector paths leave the sounding solo person to run on its own.
        if (settings.solo && soloSounds (settings, population))
            runScalar (persons[settings.soloPerson], settings, true, rings, writeIndex, out, numSamples);
#endif
    }

    void render (Person* persons, const Settings& settings, const DelayRings& rings, int writeIndex, float* const* out,
                 int numSamples) noexcept
    {
        renderOnPath (SimdPaths::active(), persons, settings, rings, writeIndex, out, numSamples);
    }
} // namespace PersonVoices
