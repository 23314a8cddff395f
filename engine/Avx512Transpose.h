#pragma once

// A 16 x 16 transpose of floats in AVX-512 registers: rows in, columns out. For the translation units that
// compile AVX-512 kernels; include <immintrin.h> first.

namespace
{
    // Four rounds: pairs of floats, pairs of pairs, then 128-bit quarters twice.
    __attribute__ ((target ("avx512f"))) inline void transpose16 (__m512 (&r)[16]) noexcept
    {
        __m512 t[16];
        for (int i = 0; i < 8; ++i)
        {
            t[2 * i] = _mm512_unpacklo_ps (r[2 * i], r[2 * i + 1]);
            t[2 * i + 1] = _mm512_unpackhi_ps (r[2 * i], r[2 * i + 1]);
        }

        // u[4q + m] holds columns m, m + 4, m + 8, m + 12 of rows 4q to 4q + 3, one per quarter.
        __m512 u[16];
        for (int q = 0; q < 4; ++q)
        {
            const __m512d a = _mm512_castps_pd (t[4 * q]), b = _mm512_castps_pd (t[4 * q + 2]);
            const __m512d c = _mm512_castps_pd (t[4 * q + 1]), d = _mm512_castps_pd (t[4 * q + 3]);
            u[4 * q] = _mm512_castpd_ps (_mm512_unpacklo_pd (a, b));
            u[4 * q + 1] = _mm512_castpd_ps (_mm512_unpackhi_pd (a, b));
            u[4 * q + 2] = _mm512_castpd_ps (_mm512_unpacklo_pd (c, d));
            u[4 * q + 3] = _mm512_castpd_ps (_mm512_unpackhi_pd (c, d));
        }

        // v[8h + 2m] holds columns m and m + 8, v[8h + 2m + 1] columns m + 4 and m + 12, each for rows 8h to
        // 8h + 7 in two quarters.
        __m512 v[16];
        for (int h = 0; h < 2; ++h)
        {
            for (int m = 0; m < 4; ++m)
            {
                const __m512 a = u[8 * h + m], b = u[8 * h + 4 + m];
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
} // namespace
