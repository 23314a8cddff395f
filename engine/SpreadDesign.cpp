#include "engine/SpreadDesign.h"

#include "engine/DesignSequence.h"

#include <cmath>

namespace
{
    constexpr int spreadWarmUp = 112;

    // Smallest n at or above the odd start value with no divisor from 2 to trunc(sqrt(start)); the bound stays
    // that of the start value while n grows.
    int searchFromOddStart (int n) noexcept
    {
        if (n % 2 == 0)
            ++n;

        // Exact for every start value that occurs (below 2^26), so no correction of the truncated root is needed.
        const int bound = (int) std::sqrt ((double) n);

        for (int c = 2; c <= bound;)
        {
            if (n % c == 0)
            {
                ++n;
                c = 2;
            }
            else
            {
                ++c;
            }
        }

        return n;
    }
} // namespace

SpreadDesign computeSpreadDesign (float spread, float sampleRate) noexcept
{
    SpreadDesign design;
    DesignSequence sequence;
    sequence.skip (spreadWarmUp);

    const float energy = 600000.0f * (spread * spread) + 2000.0f;

    for (int c = 0; c < SpreadDesign::channels; ++c)
    {
        for (int k = 0; k < SpreadDesign::unitsPerChannel; ++k)
        {
            const float e = std::exp2 ((float) k * -0.63054925f) * energy;
            const float r = (float) sequence.next();
            const float t = r * 500.0f + e;
            const int n = searchFromOddStart ((int) t);

            design.halfMicroseconds[c][k] = n;
            design.lengths[c][k] = (int) ((float) n * 5.0000006e-7f * sampleRate);
        }
    }

    design.finalSeed = sequence.state();
    return design;
}
