#include "engine/SimdPath.h"

#include <atomic>
#include <initializer_list>

namespace
{
#if TOLLYVANDREL_X86_KERNELS
    constexpr bool buildHasSse2 = true;

    // The compiler's checks include the operating system's support for the wider register state.
    bool detectAvx2() noexcept
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx2");
    }

    bool detectAvx512() noexcept
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx512f") && __builtin_cpu_supports ("avx512bw") &&
               __builtin_cpu_supports ("avx512dq") && __builtin_cpu_supports ("avx512vl");
    }
#else
    constexpr bool buildHasSse2 = false;
    bool detectAvx2() noexcept { return false; }
    bool detectAvx512() noexcept { return false; }
#endif

    // Decided while the library loads, so the audio thread never waits on a guarded static.
    const bool processorHasAvx2 = detectAvx2();
    const bool processorHasAvx512 = processorHasAvx2 && detectAvx512();

    std::atomic<SimdPath> pathCeiling { SimdPath::avx512 };
} // namespace

namespace SimdPaths
{
    bool isAvailable (SimdPath path) noexcept
    {
        switch (path)
        {
        case SimdPath::sse2:
            return buildHasSse2;
        case SimdPath::avx2:
            return buildHasSse2 && processorHasAvx2;
        case SimdPath::avx512:
            return buildHasSse2 && processorHasAvx512;
        case SimdPath::scalar:
            break;
        }

        return true;
    }

    SimdPath active() noexcept
    {
        const SimdPath limit = ceiling();

        for (const SimdPath path : { SimdPath::avx512, SimdPath::avx2, SimdPath::sse2 })
            if (path <= limit && isAvailable (path))
                return path;

        return SimdPath::scalar;
    }

    void setCeiling (SimdPath path) noexcept { pathCeiling.store (path, std::memory_order_relaxed); }

    SimdPath ceiling() noexcept { return pathCeiling.load (std::memory_order_relaxed); }

    // Also the names of the parameterised tests, so letters, digits and underscores only.
    const char* name (SimdPath path) noexcept
    {
        switch (path)
        {
        case SimdPath::sse2:
            return "SSE2";
        case SimdPath::avx2:
            return "AVX2";
        case SimdPath::avx512:
            return "AVX512";
        case SimdPath::scalar:
            break;
        }

        return "scalar";
    }
} // namespace SimdPaths
