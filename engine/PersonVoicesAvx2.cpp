// The persons on 8-lane AVX2 vectors. Only the functions marked with the target attribute use AVX2; the
// rest of the library stays at the baseline, and render calls in here only after a run-time CPU check.

#include "engine/SimdPath.h"

#if TOLLYVANDREL_X86_KERNELS

// Every header the kernel uses comes in first, compiled for the baseline.
# include "engine/DelayRings.h"
# include "engine/PersonVoices.h"

# include <algorithm>
# include <emmintrin.h>
# include <immintrin.h>

# include "engine/Avx2Transpose.h"

# define PERSON_VOICES_TARGET __attribute__ ((target ("avx2")))
# include "engine/PersonVoicesKernel.h"

namespace PersonVoices
{
    namespace
    {
        struct Avx2
        {
            static constexpr int width = 8;
            using F = __m256;
            using I = __m256i;

            using Frames = kernel::RingFrames<Avx2>;

            PERSON_VOICES_TARGET static F load (const float* p) noexcept { return _mm256_load_ps (p); }
            PERSON_VOICES_TARGET static F loadu (const float* p) noexcept { return _mm256_loadu_ps (p); }
            PERSON_VOICES_TARGET static I loadInt (const int* p) noexcept
            {
                return _mm256_load_si256 (reinterpret_cast<const __m256i*> (p));
            }
            PERSON_VOICES_TARGET static void store (float* p, F v) noexcept { _mm256_store_ps (p, v); }
            PERSON_VOICES_TARGET static void storeu (float* p, F v) noexcept { _mm256_storeu_ps (p, v); }
            PERSON_VOICES_TARGET static void storeInt (int* p, I v) noexcept
            {
                _mm256_store_si256 (reinterpret_cast<__m256i*> (p), v);
            }
            PERSON_VOICES_TARGET static F set (float x) noexcept { return _mm256_set1_ps (x); }
            PERSON_VOICES_TARGET static I setInt (int x) noexcept { return _mm256_set1_epi32 (x); }

            PERSON_VOICES_TARGET static F add (F a, F b) noexcept { return _mm256_add_ps (a, b); }
            PERSON_VOICES_TARGET static F sub (F a, F b) noexcept { return _mm256_sub_ps (a, b); }
            PERSON_VOICES_TARGET static F mul (F a, F b) noexcept { return _mm256_mul_ps (a, b); }
            PERSON_VOICES_TARGET static F max (F a, F b) noexcept { return _mm256_max_ps (a, b); }
            PERSON_VOICES_TARGET static I truncate (F a) noexcept { return _mm256_cvttps_epi32 (a); }
            PERSON_VOICES_TARGET static F toFloat (I a) noexcept { return _mm256_cvtepi32_ps (a); }
            PERSON_VOICES_TARGET static I addInt (I a, I b) noexcept { return _mm256_add_epi32 (a, b); }
            PERSON_VOICES_TARGET static I subInt (I a, I b) noexcept { return _mm256_sub_epi32 (a, b); }
            PERSON_VOICES_TARGET static I andInt (I a, I b) noexcept { return _mm256_and_si256 (a, b); }

            // The predicates of SSE's cmpneq, cmplt and cmpgt, NaN cases included.
            PERSON_VOICES_TARGET static F notEqual (F a, F b) noexcept { return _mm256_cmp_ps (a, b, _CMP_NEQ_UQ); }
            PERSON_VOICES_TARGET static F less (F a, F b) noexcept { return _mm256_cmp_ps (a, b, _CMP_LT_OS); }
            PERSON_VOICES_TARGET static F greater (F a, F b) noexcept { return _mm256_cmp_ps (a, b, _CMP_GT_OS); }
            PERSON_VOICES_TARGET static F bitAnd (F a, F b) noexcept { return _mm256_and_ps (a, b); }
            PERSON_VOICES_TARGET static F select (F mask, F a, F b) noexcept { return _mm256_blendv_ps (b, a, mask); }

            PERSON_VOICES_TARGET static I selectInt (F mask, I a, I b) noexcept
            {
                return _mm256_castps_si256 (_mm256_blendv_ps (_mm256_castsi256_ps (b), _mm256_castsi256_ps (a), mask));
            }

            PERSON_VOICES_TARGET static bool anyNonZero (F a) noexcept
            {
                return _mm256_movemask_ps (_mm256_cmp_ps (a, _mm256_setzero_ps(), _CMP_NEQ_UQ)) != 0;
            }

            PERSON_VOICES_TARGET static I frameOffset (I index) noexcept { return _mm256_slli_epi32 (index, 2); }

            // Frames J and J + 1 sit next to each other, so one 32-byte load per lane fetches both; an 8 x 8
            // transpose turns the eight rows into one vector per ring and position.
            template <bool stereo>
            PERSON_VOICES_TARGET static Frames gather (const float* frames, const int* at) noexcept
            {

                const F r0 = _mm256_loadu_ps (frames + at[0]), r1 = _mm256_loadu_ps (frames + at[1]);
                const F r2 = _mm256_loadu_ps (frames + at[2]), r3 = _mm256_loadu_ps (frames + at[3]);
                const F r4 = _mm256_loadu_ps (frames + at[4]), r5 = _mm256_loadu_ps (frames + at[5]);
                const F r6 = _mm256_loadu_ps (frames + at[6]), r7 = _mm256_loadu_ps (frames + at[7]);

                // Rows hold {I0, Q0, I1, Q1 | I0', Q0', I1', Q1'}; the 128-bit halves never mix until the end.
                const F t0 = _mm256_unpacklo_ps (r0, r1), t2 = _mm256_unpacklo_ps (r2, r3);
                const F t4 = _mm256_unpacklo_ps (r4, r5), t6 = _mm256_unpacklo_ps (r6, r7);
                const F i0 = _mm256_shuffle_ps (t0, t2, 0x44), i4 = _mm256_shuffle_ps (t4, t6, 0x44);
                const F q0 = _mm256_shuffle_ps (t0, t2, 0xEE), q4 = _mm256_shuffle_ps (t4, t6, 0xEE);

                Frames f;
                f.i0 = _mm256_permute2f128_ps (i0, i4, 0x20);
                f.newerI0 = _mm256_permute2f128_ps (i0, i4, 0x31);
                f.q0 = _mm256_permute2f128_ps (q0, q4, 0x20);
                f.newerQ0 = _mm256_permute2f128_ps (q0, q4, 0x31);

                if constexpr (stereo)
                {
                    const F t1 = _mm256_unpackhi_ps (r0, r1), t3 = _mm256_unpackhi_ps (r2, r3);
                    const F t5 = _mm256_unpackhi_ps (r4, r5), t7 = _mm256_unpackhi_ps (r6, r7);
                    const F i1 = _mm256_shuffle_ps (t1, t3, 0x44), i5 = _mm256_shuffle_ps (t5, t7, 0x44);
                    const F q1 = _mm256_shuffle_ps (t1, t3, 0xEE), q5 = _mm256_shuffle_ps (t5, t7, 0xEE);
                    f.i1 = _mm256_permute2f128_ps (i1, i5, 0x20);
                    f.newerI1 = _mm256_permute2f128_ps (i1, i5, 0x31);
                    f.q1 = _mm256_permute2f128_ps (q1, q5, 0x20);
                    f.newerQ1 = _mm256_permute2f128_ps (q1, q5, 0x31);
                }
                else
                {
                    f.i1 = f.q1 = f.newerI1 = f.newerQ1 = _mm256_setzero_ps();
                }

                return f;
            }

            PERSON_VOICES_TARGET static void transpose (F (&rows)[width]) noexcept { transpose8 (rows); }
        };
    } // namespace

    namespace detail
    {
        PERSON_VOICES_TARGET void renderAvx2 (Person* persons, const Settings& settings, int population,
                                              const DelayRings& rings, int writeIndex, float* const* out,
                                              int numSamples) noexcept
        {
            kernel::renderLanes<Avx2> (persons, settings, population, rings, writeIndex, out, numSamples);

            // The compiler may return with the upper halves of the registers still in use (it assumes the calls
            // inside cleaned them); every non-VEX instruction after that would then wait on a merge, tripling
            // the cost of the rest of the block.
            _mm256_zeroupper();
        }
    } // namespace detail
} // namespace PersonVoices

#endif
