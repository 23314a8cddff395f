// The reverb in windows of sixteen samples on AVX-512. Only the functions marked with the target attribute
// use AVX-512; the reverb calls in here only after a run-time check of the processor.

#include "engine/SimdPath.h"

#if TOLLYVANDREL_X86_KERNELS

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

# include "engine/Avx512Transpose.h"

// avx512dq is needed by _mm512_insertf32x8 in toFloat.
# define REVERB_TARGET __attribute__ ((target ("avx512f,avx512dq,avx512bw,avx512vl")))
# include "engine/FdnReverbKernel.h"

namespace FdnReverbBlock
{
    namespace
    {
        // The same operations as the AVX2 set, so kernel::run is instantiated alike; sixteen float
        // and int lanes and eight double lanes.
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
            // XOR with -0.0 flips only the sign bit, matching scalar negation bit for bit, zeros
            // included.
            REVERB_TARGET static F negate (F a) noexcept { return _mm512_xor_ps (a, _mm512_set1_ps (-0.0f)); }
            REVERB_TARGET static F reverse (F a) noexcept
            {
                // permutexvar takes the index vector first and the data second; lane 0 of the
                // result takes lane 15.
                return _mm512_permutexvar_ps (_mm512_setr_epi32 (15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0),
                                              a);
            }
            REVERB_TARGET static float first (F a) noexcept { return _mm512_cvtss_f32 (a); }

            // Truncates toward zero, like the scalar (int) cast in runSamples.
            REVERB_TARGET static I truncate (F a) noexcept { return _mm512_cvttps_epi32 (a); }
            REVERB_TARGET static F toFloat (I a) noexcept { return _mm512_cvtepi32_ps (a); }
            REVERB_TARGET static I setInt (int x) noexcept { return _mm512_set1_epi32 (x); }
            REVERB_TARGET static I addInt (I a, I b) noexcept { return _mm512_add_epi32 (a, b); }
            REVERB_TARGET static I andInt (I a, I b) noexcept { return _mm512_and_si512 (a, b); }
            REVERB_TARGET static I lanes() noexcept
            {
                return _mm512_setr_epi32 (0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
            }
            // Reads lane 0 through the low 128 bits of the register.
            REVERB_TARGET static int firstInt (I a) noexcept { return _mm_cvtsi128_si32 (_mm512_castsi512_si128 (a)); }
            REVERB_TARGET static bool allEqual (I a, int x) noexcept
            {
                // The comparison gives a 16-bit mask with one bit per lane, so a mask of zero
                // means no lane differs from x.
                return _mm512_cmpneq_epi32_mask (a, _mm512_set1_epi32 (x)) == 0;
            }
            REVERB_TARGET static F gather (const float* base, I index) noexcept
            {
                // The index comes before the base here, unlike in the AVX2 gather; scale 4 makes
                // the indices count floats.
                return _mm512_i32gather_ps (index, base, 4);
            }

            REVERB_TARGET static D loaduD (const double* p) noexcept { return _mm512_loadu_pd (p); }
            REVERB_TARGET static void storeuD (double* p, D v) noexcept { _mm512_storeu_pd (p, v); }
            REVERB_TARGET static D mulD (D a, D b) noexcept { return _mm512_mul_pd (a, b); }
            REVERB_TARGET static D subD (D a, D b) noexcept { return _mm512_sub_pd (a, b); }
            REVERB_TARGET static F toFloat (D low, D high) noexcept
            {
                // Each cvtpd_ps turns eight doubles into eight floats; low fills lanes 0 to 7 and
                // high is inserted at lanes 8 to 15.
                return _mm512_insertf32x8 (_mm512_castps256_ps512 (_mm512_cvtpd_ps (low)), _mm512_cvtpd_ps (high), 1);
            }

            // Sixteen rows in and sixteen columns out.
            REVERB_TARGET static void transpose (F (&rows)[width]) noexcept { transpose16 (rows); }
        };
    } // namespace

    // Marked for AVX-512 itself so that it can call the kernel; vzeroupper also clears the upper
    // parts of the 512-bit registers, so the 256-bit intrinsic serves here.
    REVERB_TARGET void runAvx512 (State& st, float* const* channelData, int numActive, int numSamples) noexcept
    {
        kernel::run<Avx512> (st, channelData, numActive, numSamples);

        // Leave no upper register halves in use for the baseline code that follows.
        _mm256_zeroupper();
    }
} // namespace FdnReverbBlock

#endif
