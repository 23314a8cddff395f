// The reverb in windows of four samples on SSE2, the x86-64 baseline.

#include "engine/SimdPath.h"

#if TOLLYVANDREL_X86_KERNELS

# include "engine/FdnReverbBlock.h"

# include <algorithm>
# include <cmath>
# include <utility>
# include <emmintrin.h>

# define REVERB_TARGET
# include "engine/FdnReverbKernel.h"

namespace FdnReverbBlock
{
    namespace
    {
        struct Sse2
        {
            static constexpr int width = 4;
            using F = __m128;
            using I = __m128i;
            using D = __m128d;

            static F loadu (const float* p) noexcept { return _mm_loadu_ps (p); }
            static void storeu (float* p, F v) noexcept { _mm_storeu_ps (p, v); }
            static F set (float x) noexcept { return _mm_set1_ps (x); }
            static F add (F a, F b) noexcept { return _mm_add_ps (a, b); }
            static F sub (F a, F b) noexcept { return _mm_sub_ps (a, b); }
            static F mul (F a, F b) noexcept { return _mm_mul_ps (a, b); }
            static F negate (F a) noexcept { return _mm_xor_ps (a, _mm_set1_ps (-0.0f)); }
            // Swaps lanes end for end (lane 0 gets lane 3), so four samples loaded in time order
            // land in the kernel's backwards lane order, and the reverse turns them back before
            // storing.
            static F reverse (F a) noexcept { return _mm_shuffle_ps (a, a, _MM_SHUFFLE (0, 1, 2, 3)); }
            static float first (F a) noexcept { return _mm_cvtss_f32 (a); }

            // Truncates toward zero, so a position of 2.7 gives offset 2, and the kernel takes 0.7
            // as the fraction.
            static I truncate (F a) noexcept { return _mm_cvttps_epi32 (a); }
            static F toFloat (I a) noexcept { return _mm_cvtepi32_ps (a); }
            static I setInt (int x) noexcept { return _mm_set1_epi32 (x); }
            static I addInt (I a, I b) noexcept { return _mm_add_epi32 (a, b); }
            static I andInt (I a, I b) noexcept { return _mm_and_si128 (a, b); }
            static I lanes() noexcept { return _mm_setr_epi32 (0, 1, 2, 3); }
            static int firstInt (I a) noexcept { return _mm_cvtsi128_si32 (a); }
            // The lane compare gives all ones per equal 32-bit lane; the byte mask is 0xFFFF only
            // when all four lanes equal x.
            static bool allEqual (I a, int x) noexcept
            {
                return _mm_movemask_epi8 (_mm_cmpeq_epi32 (a, _mm_set1_epi32 (x))) == 0xFFFF;
            }

            // SSE2 has no gather instruction, so the four indices go through an aligned array into
            // scalar loads; the kernel masks them into the line beforehand.
            static F gather (const float* base, I index) noexcept
            {
                alignas (16) int at[width];
                _mm_store_si128 (reinterpret_cast<__m128i*> (at), index);
                return _mm_setr_ps (base[at[0]], base[at[1]], base[at[2]], base[at[3]]);
            }

            static D loaduD (const double* p) noexcept { return _mm_loadu_pd (p); }
            static void storeuD (double* p, D v) noexcept { _mm_storeu_pd (p, v); }
            static D mulD (D a, D b) noexcept { return _mm_mul_pd (a, b); }
            static D subD (D a, D b) noexcept { return _mm_sub_pd (a, b); }
            // Each double pair narrows into the low two floats; joining them puts low's doubles in
            // lanes 0 and 1 and high's in lanes 2 and 3, four oscillators in order.
            static F toFloat (D low, D high) noexcept
            {
                return _mm_movelh_ps (_mm_cvtpd_ps (low), _mm_cvtpd_ps (high));
            }

            // Afterwards lane q of row t has moved to lane t of row q.
            static void transpose (F (&rows)[width]) noexcept
            {
                _MM_TRANSPOSE4_PS (rows[0], rows[1], rows[2], rows[3]);
            }
        };
    } // namespace

    void runSse2 (State& st, float* const* channelData, int numActive, int numSamples) noexcept
    {
        kernel::run<Sse2> (st, channelData, numActive, numSamples);
    }
} // namespace FdnReverbBlock

#endif
