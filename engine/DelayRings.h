#pragma once

#include <cstring>

// The in-phase and quadrature rings of both channels. The four rings share one write index, so they are
// stored interleaved as frames {I0, Q0, I1, Q1}: one vector load reads all four samples of an index.
// Frame 32,768 is the guard: it repeats frame 0 so that a read of J and J + 1 never wraps.
struct DelayRings
{
    static constexpr int length = 32768;
    static constexpr int mask = length - 1;
    static constexpr int guardIndex = length;
    static constexpr int lanes = 4;

    alignas (16) float frames[(length + 1) * lanes];

    float& ringI (int channel, int index) noexcept { return frames[index * lanes + channel * 2]; }
    float& ringQ (int channel, int index) noexcept { return frames[index * lanes + channel * 2 + 1]; }
    float ringI (int channel, int index) const noexcept { return frames[index * lanes + channel * 2]; }
    float ringQ (int channel, int index) const noexcept { return frames[index * lanes + channel * 2 + 1]; }

    const float* frame (int index) const noexcept { return frames + index * lanes; }
    float* frame (int index) noexcept { return frames + index * lanes; }

    // Zeroes both rings of one channel, guard included.
    void clearChannel (int channel) noexcept
    {
        for (int j = 0; j <= length; ++j)
            ringI (channel, j) = ringQ (channel, j) = 0.0f;
    }

    // The guard repeats frame 0, so that a read of J and J + 1 never wraps.
    void copyGuard (int channel) noexcept
    {
        ringI (channel, guardIndex) = ringI (channel, 0);
        ringQ (channel, guardIndex) = ringQ (channel, 0);
    }
};
