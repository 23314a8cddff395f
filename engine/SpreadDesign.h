#pragma once

// Delay lengths of the sixteen spread units for a spread value (0 to 1) at a sample rate: eight delays per
// channel falling geometrically from (1 ms + 300 ms x spread^2), each raised to the next number of
// half-microseconds without a divisor up to the square root of its start value.
struct SpreadDesign
{
    static constexpr int channels = 2;
    static constexpr int unitsPerChannel = 8;
    static constexpr float coefficient = 0.63f;

    int lengths[channels][unitsPerChannel] {};
    int halfMicroseconds[channels][unitsPerChannel] {}; // the searched n of each unit
    double finalSeed = 0.0;                             // the sequence state after the last unit
};

SpreadDesign computeSpreadDesign (float spread, float sampleRate) noexcept;
