#pragma once

#include "engine/Relaxed.h"

#include <juce_core/juce_core.h>

#include <memory>

// Lockable Schroeder allpass delay unit of the input spread: y = d - g x, buffer[index] = g y + x, where d is
// the value written `length` samples ago. The unit's own recursive lock guards its buffer, length and index
// against the per-sample step.
class SpreadAllpass
{
public:
    static constexpr int initialLength = 8192;
    static constexpr int growthMargin = 8192;

    SpreadAllpass();

    // Sets the delay length and restarts the index at 1. A longer delay than the buffer holds gets a new,
    // zeroed buffer of newLength + growthMargin floats, built outside the lock and swapped in under it.
    void resize (int newLength);

    // Grows the buffer ahead of time so that later designs up to minimumLength never allocate.
    void reserve (int minimumLength);

    // Zeroes floats 0 to length of the buffer and the last output; the index stays.
    void clear();

    void setCoefficient (float g);

    // One sample through the unit, under the lock.
    float processSample (float x);

    // Runs the unit over a span in place, taking the lock once: each sample becomes processSample (x) + 1e-10.
    void processSpan (float* samples, int numSamples);

    int getLength() const;
    int getCapacity() const;
    int getIndex() const;
    float getCoefficient() const;
    float getLastOutput() const;

    juce::CriticalSection lock;

private:
    float coefficient = 0.0f;
    std::unique_ptr<float[]> buffer;
    int length = initialLength;
    int capacity = initialLength + 1;
    int index = 1;
    float lastOutput = 0.0f;

    JUCE_DECLARE_NON_COPYABLE (SpreadAllpass)
};
