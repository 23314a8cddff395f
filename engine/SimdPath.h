#pragma once

// Whether this build compiles the x86 vector kernels, which need SSE2 and per-function target attributes.
#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
# define TOLLYVANDREL_X86_KERNELS 1
#else
# define TOLLYVANDREL_X86_KERNELS 0
#endif

// The instruction sets the engine's vector kernels are built for. Every path gives bit-identical results;
// the engine takes the fastest one the processor offers, checked once when the library loads.
enum class SimdPath
{
    scalar, // portable C++, for any processor
    sse2,   // the x86-64 baseline
    avx2,
    avx512 // AVX-512 F, BW, DQ and VL
};

namespace SimdPaths
{
    // Whether this build and this processor can run the path. The scalar path always can.
    bool isAvailable (SimdPath path) noexcept;

    // The fastest available path, at most the ceiling.
    SimdPath active() noexcept;

    // Runs the engine as on a processor that offers at most `path`, for benchmarks and comparisons; the
    // default ceiling is the widest path. Takes effect from the next block.
    void setCeiling (SimdPath path) noexcept;
    SimdPath ceiling() noexcept;

    const char* name (SimdPath path) noexcept;

    // Holds the ceiling at a path for its lifetime and then restores the previous one.
    class ScopedCeiling
    {
    public:
        explicit ScopedCeiling (SimdPath path) noexcept
            : previous (ceiling())
        {
            setCeiling (path);
        }

        ~ScopedCeiling() { setCeiling (previous); }

        ScopedCeiling (const ScopedCeiling&) = delete;
        ScopedCeiling& operator= (const ScopedCeiling&) = delete;

    private:
        SimdPath previous;
    };
} // namespace SimdPaths
