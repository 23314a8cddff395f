#pragma once

#include "engine/QuadratureOscillator.h"

#include <atomic>

// One voice of the ensemble. Fields marked Relaxed are written by the parameter handler on any thread;
// the others belong to the audio thread (and to prepareToPlay while no block runs).
struct Person
{
    static constexpr float fadeRate = 0.0002f; // a dip from 1 to 0 takes 5,000 samples

    int delay = 0;                  // current base delay in samples
    Relaxed<int> targetDelay { 0 }; // delay asked for by "parDelayTime"
    float readFraction = 0.0f;
    int readIndex = 0;
    Relaxed<float> gain { 0.3f };
    Relaxed<float> panLeft { 0.6875f };
    Relaxed<float> panRight { 0.6875f };
    QuadratureOscillator shift;
    QuadratureOscillator pitchLfo;
    QuadratureOscillator delayLfo;
    Relaxed<float> pitchModDepth { 0.0f };
    Relaxed<float> delayModDepth { 0.0f };
    float fade = 1.0f;
    float fadeStep = 0.0f;

    // A "parDelayTime" change asks for a new dip; the audio thread turns the request into
    // fadeStep = -fadeRate at the head of its next block, so no request is lost to its own writes.
    std::atomic<bool> dipRequested { false };

    void requestDip() noexcept { dipRequested.store (true, std::memory_order_release); }

    void takeDipRequest() noexcept
    {
        if (dipRequested.load (std::memory_order_relaxed) && dipRequested.exchange (false, std::memory_order_acquire))
            fadeStep = -fadeRate;
    }
};
