#include "engine/SpreadAllpass.h"

#include "engine/SimdPath.h"

#include <algorithm>

#if TOLLYVANDREL_X86_KERNELS
# if defined(__GNUC__) && ! defined(__clang__)
// GCC 12 takes the AVX-512 intrinsics' deliberately undefined start values for uninitialised ones.
#  pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
# endif
# include <immintrin.h>
# define SPREAD_VECTOR_PATHS 1
#endif

namespace
{
    // One run of steps that touch distinct buffer slots: each sample becomes y + 1e-10 with y = slot - g x, and
    // its slot y g + x. The steps do not depend on each other, so they run side by side, each lane rounding as
    // the scalar step does. Returns the last y, or `y` for an empty run.
    float runPortable (float* slots, float* in, int count, float g, float y) noexcept
    {
        for (int j = 0; j < count; ++j)
        {
            const float x = in[j];
            y = slots[j] - g * x;
            slots[j] = y * g + x;
            in[j] = y + 1e-10f;
        }

        return y;
    }

#if SPREAD_VECTOR_PATHS
    __attribute__ ((target ("avx2"))) float runAvx2 (float* slots, float* in, int count, float g, float y) noexcept
    {
        const __m256 gain = _mm256_set1_ps (g), offset = _mm256_set1_ps (1e-10f);
        __m256 v = _mm256_set1_ps (y);
        int j = 0;

        for (; j + 8 <= count; j += 8)
        {
            const __m256 x = _mm256_loadu_ps (in + j);
            v = _mm256_sub_ps (_mm256_loadu_ps (slots + j), _mm256_mul_ps (gain, x));
            _mm256_storeu_ps (slots + j, _mm256_add_ps (_mm256_mul_ps (v, gain), x));
            _mm256_storeu_ps (in + j, _mm256_add_ps (v, offset));
        }

        alignas (32) float lanes[8];
        _mm256_store_ps (lanes, v);
        _mm256_zeroupper();
        return runPortable (slots + j, in + j, count - j, g, lanes[7]);
    }

    __attribute__ ((target ("avx512f"))) float runAvx512 (float* slots, float* in, int count, float g, float y) noexcept
    {
        const __m512 gain = _mm512_set1_ps (g), offset = _mm512_set1_ps (1e-10f);
        __m512 v = _mm512_set1_ps (y);
        int j = 0;

        for (; j + 16 <= count; j += 16)
        {
            const __m512 x = _mm512_loadu_ps (in + j);
            v = _mm512_sub_ps (_mm512_loadu_ps (slots + j), _mm512_mul_ps (gain, x));
            _mm512_storeu_ps (slots + j, _mm512_add_ps (_mm512_mul_ps (v, gain), x));
            _mm512_storeu_ps (in + j, _mm512_add_ps (v, offset));
        }

        alignas (64) float lanes[16];
        _mm512_store_ps (lanes, v);
        _mm256_zeroupper();
        return runPortable (slots + j, in + j, count - j, g, lanes[15]);
    }
#endif

    using RunFunction = float (*) (float*, float*, int, float, float) noexcept;

    RunFunction runFor (SimdPath path) noexcept
    {
#if SPREAD_VECTOR_PATHS
        if (path == SimdPath::avx512)
            return runAvx512;
        if (path == SimdPath::avx2)
            return runAvx2;
#endif
        (void) path;
        return runPortable;
    }
} // namespace

SpreadAllpass::SpreadAllpass()
    : buffer (new float[(size_t) (initialLength + 1)]())
{
}

void SpreadAllpass::resize (int newLength)
{
    // Capacity only ever grows, so a buffer found large enough here is still large enough under the lock.
    int currentCapacity;
    {
        const juce::ScopedLock sl (lock);
        currentCapacity = capacity;
    }

    // The allocation happens outside the lock so the audio thread is never kept waiting on the allocator.
    std::unique_ptr<float[]> fresh;
    int freshCapacity = 0;

    if (currentCapacity <= newLength)
    {
        freshCapacity = newLength + growthMargin;
        fresh.reset (new float[(size_t) freshCapacity]());
    }

    {
        const juce::ScopedLock sl (lock);
        const bool grow = fresh != nullptr && capacity <= newLength;

        if (grow)
        {
            buffer.swap (fresh);
            capacity = freshCapacity;
        }

        length = newLength;
        index = 1;

        if (grow)
            clear();
    }
    // The old buffer is freed here, after the lock is released.
}

void SpreadAllpass::reserve (int minimumLength)
{
    int currentCapacity;
    {
        const juce::ScopedLock sl (lock);
        currentCapacity = capacity;
    }

    if (currentCapacity > minimumLength)
        return;

    const int freshCapacity = minimumLength + growthMargin;
    std::unique_ptr<float[]> fresh (new float[(size_t) freshCapacity]());

    const juce::ScopedLock sl (lock);

    if (capacity <= minimumLength)
    {
        buffer.swap (fresh);
        capacity = freshCapacity;
        lastOutput = 0.0f;
    }
}

void SpreadAllpass::clear()
{
    const juce::ScopedLock sl (lock);

    if (length >= 0)
        std::fill (buffer.get(), buffer.get() + length + 1, 0.0f);

    lastOutput = 0.0f;
}

void SpreadAllpass::setCoefficient (float g)
{
    const juce::ScopedLock sl (lock);
    coefficient = g;
}

float SpreadAllpass::processSample (float x)
{
    const juce::ScopedLock sl (lock);

    const float g = coefficient;
    const float y = buffer[index] - g * x;
    lastOutput = y;
    buffer[index] = y * g + x;

    if (++index >= length)
        index = 0;

    return lastOutput;
}

void SpreadAllpass::processSpan (float* samples, int numSamples)
{
    const RunFunction runSteps = runFor (SimdPaths::active());
    const juce::ScopedLock sl (lock);

    float* const memory = buffer.get();
    const float g = coefficient;
    const int n = length;
    int i = index;
    float y = lastOutput;

    // Within one pass of the delay every step touches its own buffer slot, so a run up to the wrap has no
    // dependency between its steps and vectorises. Units of length 0 or 1 take one step per run.
    for (int s = 0; s < numSamples;)
    {
        const int run = std::min (numSamples - s, std::max (n - i, 1));
        y = runSteps (memory + i, samples + s, run, g, y);
        s += run;
        i += run;

        if (i >= n)
            i = 0;
    }

    index = i;
    lastOutput = y;
}

int SpreadAllpass::getLength() const
{
    const juce::ScopedLock sl (lock);
    return length;
}

int SpreadAllpass::getCapacity() const
{
    const juce::ScopedLock sl (lock);
    return capacity;
}

int SpreadAllpass::getIndex() const
{
    const juce::ScopedLock sl (lock);
    return index;
}

float SpreadAllpass::getCoefficient() const
{
    const juce::ScopedLock sl (lock);
    return coefficient;
}

float SpreadAllpass::getLastOutput() const
{
    const juce::ScopedLock sl (lock);
    return lastOutput;
}
