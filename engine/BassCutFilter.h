#pragma once

#include "engine/Relaxed.h"

#include <cmath>

// One-pole high-pass after the person sum: y = coefficient * y1 + (x - x1).
struct BassCutFilter
{
    static constexpr float twoPi = 6.2831855f;

    Relaxed<float> sampleRate { 48000.0f };
    Relaxed<float> cutoff { 50.0f };
    float x1 = 0.0f;
    float y1 = 0.0f;
    Relaxed<float> coefficient { 0.0f };

    void setRate (float rate) noexcept
    {
        sampleRate = rate;
        coefficient = 1.0f - twoPi * cutoff.load() / rate;
    }

    // 2 pi x 400 and 2 pi x 50, as the single-precision constants of the design.
    void setOn (bool on) noexcept
    {
        cutoff = on ? 400.0f : 50.0f;
        coefficient = 1.0f - (on ? 2513.2742f : 314.15927f) / sampleRate.load();
    }

    void process (float* samples, int numSamples, float gain) noexcept
    {
        const float a = coefficient.load();
        float px = x1, py = y1;

        for (int i = 0; i < numSamples; ++i)
            samples[i] = step (a, px, py, samples[i]) * gain;

        keep (px, py);
    }

    // Both channels' filters over the same samples, as two process calls would run them. Each recursion waits
    // on its previous output; side by side, the two wait together.
    static void processPair (BassCutFilter& left, BassCutFilter& right, float* leftSamples, float* rightSamples,
                             int numSamples, float gain) noexcept
    {
        const float a0 = left.coefficient.load(), a1 = right.coefficient.load();
        float px0 = left.x1, py0 = left.y1, px1 = right.x1, py1 = right.y1;

        for (int i = 0; i < numSamples; ++i)
        {
            leftSamples[i] = step (a0, px0, py0, leftSamples[i]) * gain;
            rightSamples[i] = step (a1, px1, py1, rightSamples[i]) * gain;
        }

        left.keep (px0, py0);
        right.keep (px1, py1);
    }

private:
    static float step (float a, float& px, float& py, float x) noexcept
    {
        const float y = a * py + (x - px);
        px = x;
        py = y;
        return y;
    }

    void keep (float px, float py) noexcept
    {
        // A non-finite input would otherwise keep the recursion at NaN for good.
        if (! std::isfinite (py) || ! std::isfinite (px))
            px = py = 0.0f;

        x1 = px;
        y1 = py;
    }
};
