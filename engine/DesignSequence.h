#pragma once

// Deterministic chaotic sequence behind the spread design and the reverb's lengths, permutations and tap
// oscillators: x in [19, 20), t = x * x, r = frac(t), x = r + 19, yielding r in [0, 1).
class DesignSequence
{
public:
    static constexpr double defaultStart = 19.19191919191919;

    explicit DesignSequence (double start = defaultStart) noexcept
        : x (start)
    {
    }

    double next() noexcept
    {
        const double t = x * x;
        const double r = t - (double) (long long) t;
        x = r + 19.0;
        return r;
    }

    void skip (int steps) noexcept
    {
        for (int i = 0; i < steps; ++i)
            next();
    }

    double state() const noexcept { return x; }

private:
    double x;
};
