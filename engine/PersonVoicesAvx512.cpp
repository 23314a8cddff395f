// The persons on 16-lane AVX-512 vectors. Only the functions marked with the target attribute use AVX-512;
// the rest of the library stays at the baseline, and render calls in here only after a run-time CPU check.

#include "engine/SimdPath.h"

#if TOLLYVANDREL_X86_KERNELS

// Every header the kernel uses comes in first, compiled for the baseline.
# include "engine/DelayRings.h"
# include "engine/PersonVoices.h"

# include <algorithm>
# include <emmintrin.h>

// GCC 12 takes the AVX-512 intrinsics' deliberately undefined start values for uninitialised ones.
# if defined(__GNUC__) && ! defined(__clang__)
#  pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
# endif
# include <immintrin.h>

# include "engine/Avx512Transpose.h"

# define PERSON_VOICES_TARGET __attribute__ ((target ("avx512f,avx512dq,avx512bw,avx512vl")))
# include "engine/PersonVoicesKernel.h"

namespace PersonVoices
{
    namespace
    {
        struct Avx512
        {
            static constexpr int width = 16;
            using F = __m512;
            using I = __m512i;
            using M = __mmask16;

            using Frames = kernel::RingFrames<Avx512>;

            PERSON_VOICES_TARGET static F load (const float* p) noexcept { return _mm512_load_ps (p); }
            PERSON_VOICES_TARGET static F loadu (const float* p) noexcept { return _mm512_loadu_ps (p); }
            PERSON_VOICES_TARGET static I loadInt (const int* p) noexcept { return _mm512_load_si512 (p); }
            PERSON_VOICES_TARGET static void store (float* p, F v) noexcept { _mm512_store_ps (p, v); }
            PERSON_VOICES_TARGET static void storeu (float* p, F v) noexcept { _mm512_storeu_ps (p, v); }
            PERSON_VOICES_TARGET static void storeInt (int* p, I v) noexcept { _mm512_store_si512 (p, v); }
            PERSON_VOICES_TARGET static F set (float x) noexcept { return _mm512_set1_ps (x); }
            PERSON_VOICES_TARGET static I setInt (int x) noexcept { return _mm512_set1_epi32 (x); }

            PERSON_VOICES_TARGET static F add (F a, F b) noexcept { return _mm512_add_ps (a, b); }
            PERSON_VOICES_TARGET static F sub (F a, F b) noexcept { return _mm512_sub_ps (a, b); }
            PERSON_VOICES_TARGET static F mul (F a, F b) noexcept { return _mm512_mul_ps (a, b); }
            PERSON_VOICES_TARGET static F max (F a, F b) noexcept { return _mm512_max_ps (a, b); }
            PERSON_VOICES_TARGET static I truncate (F a) noexcept { return _mm512_cvttps_epi32 (a); }
            PERSON_VOICES_TARGET static F toFloat (I a) noexcept { return _mm512_cvtepi32_ps (a); }
            PERSON_VOICES_TARGET static I addInt (I a, I b) noexcept { return _mm512_add_epi32 (a, b); }
            PERSON_VOICES_TARGET static I subInt (I a, I b) noexcept { return _mm512_sub_epi32 (a, b); }
            PERSON_VOICES_TARGET static I andInt (I a, I b) noexcept { return _mm512_and_si512 (a, b); }

            // The predicates of SSE's cmpneq, cmplt and cmpgt, NaN cases included.
            PERSON_VOICES_TARGET static M notEqual (F a, F b) noexcept
            {
                return _mm512_cmp_ps_mask (a, b, _CMP_NEQ_UQ);
            }
            PERSON_VOICES_TARGET static M less (F a, F b) noexcept { return _mm512_cmp_ps_mask (a, b, _CMP_LT_OS); }
            PERSON_VOICES_TARGET static M greater (F a, F b) noexcept { return _mm512_cmp_ps_mask (a, b, _CMP_GT_OS); }
            PERSON_VOICES_TARGET static M bitAnd (M a, M b) noexcept { return (M) (a & b); }
            PERSON_VOICES_TARGET static F select (M mask, F a, F b) noexcept
            {
                return _mm512_mask_blend_ps (mask, b, a);
            }
            PERSON_VOICES_TARGET static I selectInt (M mask, I a, I b) noexcept
            {
                return _mm512_mask_blend_epi32 (mask, b, a);
            }

            PERSON_VOICES_TARGET static bool anyNonZero (F a) noexcept
            {
                return _mm512_cmp_ps_mask (a, _mm512_setzero_ps(), _CMP_NEQ_UQ) != 0;
            }

            PERSON_VOICES_TARGET static I frameOffset (I index) noexcept { return _mm512_slli_epi32 (index, 2); }

            // Frames J and J + 1 sit next to each other, so one 32-byte load per lane fetches both, two lanes to a
            // register. Lanes 0 to 3 pair with 4 to 7 and lanes 8 to 11 with 12 to 15, so that after the in-lane
            // transposes one selection of 128-bit quarters puts every vector in lane order.
            PERSON_VOICES_TARGET static F pair (const float* low, const float* high) noexcept
            {
                return _mm512_insertf32x8 (_mm512_castps256_ps512 (_mm256_loadu_ps (low)), _mm256_loadu_ps (high), 1);
            }

            template <bool stereo>
            PERSON_VOICES_TARGET static Frames gather (const float* frames, const int* at) noexcept
            {
                const F r0 = pair (frames + at[0], frames + at[4]), r1 = pair (frames + at[1], frames + at[5]);
                const F r2 = pair (frames + at[2], frames + at[6]), r3 = pair (frames + at[3], frames + at[7]);
                const F r4 = pair (frames + at[8], frames + at[12]), r5 = pair (frames + at[9], frames + at[13]);
                const F r6 = pair (frames + at[10], frames + at[14]), r7 = pair (frames + at[11], frames + at[15]);

                // Rows hold {I0, Q0, I1, Q1 | I0', Q0', I1', Q1'} per 256-bit half.
                const F t0 = _mm512_unpacklo_ps (r0, r1), t2 = _mm512_unpacklo_ps (r2, r3);
                const F t4 = _mm512_unpacklo_ps (r4, r5), t6 = _mm512_unpacklo_ps (r6, r7);
                const F i0 = _mm512_shuffle_ps (t0, t2, 0x44), i4 = _mm512_shuffle_ps (t4, t6, 0x44);
                const F q0 = _mm512_shuffle_ps (t0, t2, 0xEE), q4 = _mm512_shuffle_ps (t4, t6, 0xEE);

                Frames f;
                f.i0 = _mm512_shuffle_f32x4 (i0, i4, 0x88);
                f.newerI0 = _mm512_shuffle_f32x4 (i0, i4, 0xDD);
                f.q0 = _mm512_shuffle_f32x4 (q0, q4, 0x88);
                f.newerQ0 = _mm512_shuffle_f32x4 (q0, q4, 0xDD);

                if constexpr (stereo)
                {
                    const F t1 = _mm512_unpackhi_ps (r0, r1), t3 = _mm512_unpackhi_ps (r2, r3);
                    const F t5 = _mm512_unpackhi_ps (r4, r5), t7 = _mm512_unpackhi_ps (r6, r7);
                    const F i1 = _mm512_shuffle_ps (t1, t3, 0x44), i5 = _mm512_shuffle_ps (t5, t7, 0x44);
                    const F q1 = _mm512_shuffle_ps (t1, t3, 0xEE), q5 = _mm512_shuffle_ps (t5, t7, 0xEE);
                    f.i1 = _mm512_shuffle_f32x4 (i1, i5, 0x88);
                    f.newerI1 = _mm512_shuffle_f32x4 (i1, i5, 0xDD);
                    f.q1 = _mm512_shuffle_f32x4 (q1, q5, 0x88);
                    f.newerQ1 = _mm512_shuffle_f32x4 (q1, q5, 0xDD);
                }
                else
                {
                    f.i1 = f.q1 = f.newerI1 = f.newerQ1 = _mm512_setzero_ps();
                }

                return f;
            }

            PERSON_VOICES_TARGET static void transpose (F (&rows)[width]) noexcept { transpose16 (rows); }
        };
    } // namespace

    namespace detail
    {
        PERSON_VOICES_TARGET void renderAvx512 (Person* persons, const Settings& settings, int population,
                                                const DelayRings& rings, int writeIndex, float* const* out,
                                                int numSamples) noexcept
        {
            kernel::renderLanes<Avx512> (persons, settings, population, rings, writeIndex, out, numSamples);

            // Leave no upper register halves in use for the baseline code that follows.
            _mm256_zeroupper();
        }
    } // namespace detail
} // namespace PersonVoices

#endif
