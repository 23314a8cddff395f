#include "engine/SpreadAllpass.h"

#include <algorithm>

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
        float* const in = samples + s;
        float* const slots = memory + i;

        for (int j = 0; j < run; ++j)
        {
            const float x = in[j];
            y = slots[j] - g * x;
            slots[j] = y * g + x;
            in[j] = y + 1e-10f;
        }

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
