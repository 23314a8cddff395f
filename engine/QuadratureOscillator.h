#pragma once

#include "engine/Relaxed.h"

// Recursive sine and cosine pair stepped with 2 sin(pi f / fs). The step changes the frequency and never
// the phase; only prepareToPlay sets the phase.
struct QuadratureOscillator
{
    float sine = 0.0f;
    float cosine = 1.0f;
    Relaxed<float> step { 0.0f };

    void advance (float s) noexcept
    {
        sine = sine - s * cosine;
        cosine = cosine + s * sine;
    }
};
