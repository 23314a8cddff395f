// The reverb in windows of eight samples on AVX2. Only the functions marked with the target attribute use
// AVX2; the reverb calls in here only after a run-time check of the processor.

#include "engine/SimdPath.h"

#if TOLLYVANDREL_X86_KERNELS

// Every header the kernel uses comes in first, compiled for the baseline.
# include "engine/FdnReverbBlock.h"

# include <algorithm>
# include <cmath>
# include <utility>
# include <immintrin.h>

# include "engine/Avx2Transpose.h"

// The kernel header is included after this definition, so its code is compiled with the AVX2
// target attribute too.
# define REVERB_TARGET __attribute__ ((target ("avx2")))
# include "engine/FdnReverbKernel.h"

namespace FdnReverbBlock
{
    namespace
    {
        // The operations kernel::run is instantiated with: eight float lanes, eight int lanes and
        // four double lanes, so toFloat joins two double vectors into one float vector.
        struct Avx2
        {
            // The number of floats per register and the side of the transposed block.
            static constexpr int width = 8;
            using F = __m256;
            using I = __m256i;
            using D = __m256d;

            REVERB_TARGET static F loadu (const float* p) noexcept { return _mm256_loadu_ps (p); }
            REVERB_TARGET static void storeu (float* p, F v) noexcept { _mm256_storeu_ps (p, v); }
            REVERB_TARGET static F set (float x) noexcept { return _mm256_set1_ps (x); }
            REVERB_TARGET static F add (F a, F b) noexcept { return _mm256_add_ps (a, b); }
            REVERB_TARGET static F sub (F a, F b) noexcept { return _mm256_sub_ps (a, b); }
            REVERB_TARGET static F mul (F a, F b) noexcept { return _mm256_mul_ps (a, b); }
            // XOR with -0.0 flips only the sign bit, matching scalar negation bit for bit, zeros
            // included.
            REVERB_TARGET static F negate (F a) noexcept { return _mm256_xor_ps (a, _mm256_set1_ps (-0.0f)); }
            REVERB_TARGET static F reverse (F a) noexcept
            {
                // permutevar8x32 can cross the 128-bit halves; the index vector names the source
                // lane of each result lane, so lane 0 takes lane 7.
                return _mm256_permutevar8x32_ps (a, _mm256_setr_epi32 (7, 6, 5, 4, 3, 2, 1, 0));
            }
            REVERB_TARGET static float first (F a) noexcept { return _mm256_cvtss_f32 (a); }

            // Truncates toward zero, like the scalar (int) cast in runSamples.
            REVERB_TARGET static I truncate (F a) noexcept { return _mm256_cvttps_epi32 (a); }
            REVERB_TARGET static F toFloat (I a) noexcept { return _mm256_cvtepi32_ps (a); }
            REVERB_TARGET static I setInt (int x) noexcept { return _mm256_set1_epi32 (x); }
            REVERB_TARGET static I addInt (I a, I b) noexcept { return _mm256_add_epi32 (a, b); }
            REVERB_TARGET static I andInt (I a, I b) noexcept { return _mm256_and_si256 (a, b); }
            REVERB_TARGET static I lanes() noexcept { return _mm256_setr_epi32 (0, 1, 2, 3, 4, 5, 6, 7); }
            REVERB_TARGET static int firstInt (I a) noexcept { return _mm256_cvtsi256_si32 (a); }
            REVERB_TARGET static bool allEqual (I a, int x) noexcept
            {
                // movemask_epi8 yields one bit per byte, 32 in all; all of them set reads as -1,
                // so -1 means every lane matched.
                return _mm256_movemask_epi8 (_mm256_cmpeq_epi32 (a, _mm256_set1_epi32 (x))) == -1;
            }
            REVERB_TARGET static F gather (const float* base, I index) noexcept
            {
                // Scale 4 is the size of a float, so the indices count floats; the base comes
                // first here, unlike in the AVX-512 gather.
                return _mm256_i32gather_ps (base, index, 4);
            }

            REVERB_TARGET static D loaduD (const double* p) noexcept { return _mm256_loadu_pd (p); }
            REVERB_TARGET static void storeuD (double* p, D v) noexcept { _mm256_storeu_pd (p, v); }
            REVERB_TARGET static D mulD (D a, D b) noexcept { return _mm256_mul_pd (a, b); }
            REVERB_TARGET static D subD (D a, D b) noexcept { return _mm256_sub_pd (a, b); }
            REVERB_TARGET static F toFloat (D low, D high) noexcept
            {
                // Each cvtpd_ps turns four doubles into four floats; low fills lanes 0 to 3 and
                // high is inserted at lanes 4 to 7.
                return _mm256_insertf128_ps (_mm256_castps128_ps256 (_mm256_cvtpd_ps (low)), _mm256_cvtpd_ps (high), 1);
            }

            REVERB_TARGET static void transpose (F (&rows)[width]) noexcept { transpose8 (rows); }
        };
    } // namespace

    // Marked for AVX2 itself so that it can call the kernel and the zeroupper intrinsic.
    REVERB_TARGET void runAvx2 (State& st, float* const* channelData, int numActive, int numSamples) noexcept
    {
        kernel::run<Avx2> (st, channelData, numActive, numSamples);

        // Leave no upper register halves in use for the baseline code that follows.
        _mm256_zeroupper();
    }
} // namespace FdnReverbBlock

#endif
