// The reverb in windows of sixteen samples on AVX-512. Only the functions marked with the target attribute
// use AVX-512; the reverb calls in here only after a run-time check of the processor.

#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))

// Every header the kernel uses comes in first, compiled for the baseline.
# include "engine/FdnReverbBlock.h"

# include <algorithm>
# include <cmath>
# include <utility>

// GCC 12 takes the AVX-512 intrinsics' deliberately undefined start values for uninitialised ones.
# if defined(__GNUC__) && ! defined(__clang__)
#  pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
# endif
# include <immintrin.h>

# define REVERB_TARGET __attribute__ ((target ("avx512f,avx512dq,avx512bw,avx512vl")))
# include "engine/FdnReverbKernel.h"

namespace FdnReverbBlock
{
    namespace
    {
        struct Avx512
        {
            static constexpr int width = 16;
            using F = __m512;
            using I = __m512i;
            using D = __m512d;

            REVERB_TARGET static F loadu (const float* p) noexcept { return _mm512_loadu_ps (p); }
            REVERB_TARGET static void storeu (float* p, F v) noexcept { _mm512_storeu_ps (p, v); }
            REVERB_TARGET static F set (float x) noexcept { return _mm512_set1_ps (x); }
            REVERB_TARGET static F add (F a, F b) noexcept { return _mm512_add_ps (a, b); }
            REVERB_TARGET static F sub (F a, F b) noexcept { return _mm512_sub_ps (a, b); }
            REVERB_TARGET static F mul (F a, F b) noexcept { return _mm512_mul_ps (a, b); }
            REVERB_TARGET static F negate (F a) noexcept { return _mm512_xor_ps (a, _mm512_set1_ps (-0.0f)); }
            REVERB_TARGET static F reverse (F a) noexcept
            {
                return _mm512_permutexvar_ps (_mm512_setr_epi32 (15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0),
                                              a);
            }
            REVERB_TARGET static float first (F a) noexcept { return _mm512_cvtss_f32 (a); }

            REVERB_TARGET static I truncate (F a) noexcept { return _mm512_cvttps_epi32 (a); }
            REVERB_TARGET static F toFloat (I a) noexcept { return _mm512_cvtepi32_ps (a); }
            REVERB_TARGET static I setInt (int x) noexcept { return _mm512_set1_epi32 (x); }
            REVERB_TARGET static I addInt (I a, I b) noexcept { return _mm512_add_epi32 (a, b); }
            REVERB_TARGET static I andInt (I a, I b) noexcept { return _mm512_and_si512 (a, b); }
            REVERB_TARGET static I lanes() noexcept
            {
                return _mm512_setr_epi32 (0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
            }
            REVERB_TARGET static int firstInt (I a) noexcept { return _mm_cvtsi128_si32 (_mm512_castsi512_si128 (a)); }
            REVERB_TARGET static bool allEqual (I a, int x) noexcept
            {
                return _mm512_cmpneq_epi32_mask (a, _mm512_set1_epi32 (x)) == 0;
            }
            REVERB_TARGET static F gather (const float* base, I index) noexcept
            {
                return _mm512_i32gather_ps (index, base, 4);
            }

            REVERB_TARGET static D loaduD (const double* p) noexcept { return _mm512_loadu_pd (p); }
            REVERB_TARGET static void storeuD (double* p, D v) noexcept { _mm512_storeu_pd (p, v); }
            REVERB_TARGET static D mulD (D a, D b) noexcept { return _mm512_mul_pd (a, b); }
            REVERB_TARGET static D subD (D a, D b) noexcept { return _mm512_sub_pd (a, b); }
            REVERB_TARGET static F toFloat (D low, D high) noexcept
            {
                return _mm512_insertf32x8 (_mm512_castps256_ps512 (_mm512_cvtpd_ps (low)), _mm512_cvtpd_ps (high), 1);
            }

            // 16 x 16 in four rounds: pairs of floats, pairs of pairs, then 128-bit quarters twice.
            REVERB_TARGET static void transpose (F (&r)[width]) noexcept
            {
                F t[16];
                for (int i = 0; i < 8; ++i)
                {
                    t[2 * i] = _mm512_unpacklo_ps (r[2 * i], r[2 * i + 1]);
                    t[2 * i + 1] = _mm512_unpackhi_ps (r[2 * i], r[2 * i + 1]);
                }

                // u[4q + m] holds columns m, m + 4, m + 8, m + 12 of rows 4q to 4q + 3, one per quarter.
                F u[16];
                for (int q = 0; q < 4; ++q)
                {
                    const __m512d a = _mm512_castps_pd (t[4 * q]), b = _mm512_castps_pd (t[4 * q + 2]);
                    const __m512d c = _mm512_castps_pd (t[4 * q + 1]), d = _mm512_castps_pd (t[4 * q + 3]);
                    u[4 * q] = _mm512_castpd_ps (_mm512_unpacklo_pd (a, b));
                    u[4 * q + 1] = _mm512_castpd_ps (_mm512_unpackhi_pd (a, b));
                    u[4 * q + 2] = _mm512_castpd_ps (_mm512_unpacklo_pd (c, d));
                    u[4 * q + 3] = _mm512_castpd_ps (_mm512_unpackhi_pd (c, d));
                }

                // v[8h + 2m] holds columns m and m + 8, v[8h + 2m + 1] columns m + 4 and m + 12, each for rows
                // 8h to 8h + 7 in two quarters.
                F v[16];
                for (int h = 0; h < 2; ++h)
                {
                    for (int m = 0; m < 4; ++m)
                    {
                        const F a = u[8 * h + m], b = u[8 * h + 4 + m];
                        v[8 * h + 2 * m] = _mm512_shuffle_f32x4 (a, b, 0x88);
                        v[8 * h + 2 * m + 1] = _mm512_shuffle_f32x4 (a, b, 0xDD);
                    }
                }

                for (int m = 0; m < 4; ++m)
                {
                    r[m] = _mm512_shuffle_f32x4 (v[2 * m], v[8 + 2 * m], 0x88);
                    r[m + 8] = _mm512_shuffle_f32x4 (v[2 * m], v[8 + 2 * m], 0xDD);
                    r[m + 4] = _mm512_shuffle_f32x4 (v[2 * m + 1], v[8 + 2 * m + 1], 0x88);
                    r[m + 12] = _mm512_shuffle_f32x4 (v[2 * m + 1], v[8 + 2 * m + 1], 0xDD);
                }
            }
        };
    } // namespace

    REVERB_TARGET void runAvx512 (State& st, float* const* channelData, int numActive, int numSamples) noexcept
    {
        kernel::run<Avx512> (st, channelData, numActive, numSamples);

        // Leave no upper register halves in use for the baseline code that follows.
        _mm256_zeroupper();
    }
} // namespace FdnReverbBlock

#else

# include "engine/FdnReverbBlock.h"

namespace FdnReverbBlock
{
    void runAvx512 (State& st, float* const* channelData, int numActive, int numSamples) noexcept
    {
        if (numActive >= 2)
            runSamples<2> (st, channelData, 0, numSamples);
        else
            runSamples<1> (st, channelData, 0, numSamples);
    }
} // namespace FdnReverbBlock

#endif
