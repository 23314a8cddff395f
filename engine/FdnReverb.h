#pragma once

#include "engine/Relaxed.h"
#include "engine/SimdPath.h"

// Feedback-delay-network reverb: eight lines per channel mixed by an 8 x 8 Hadamard matrix, the two channels'
// networks coupled through the matrix's first row, read a second time through slowly moving taps and
// band-limited by a one-pole high cut and low cut. Signal arithmetic is single precision; the tap
// oscillators run in double precision.
class FdnReverb
{
public:
    static constexpr int channels = 2;
    static constexpr int linesPerChannelMax = 8;
    static constexpr int lineSize = 16384;
    static constexpr int lineMask = lineSize - 1;

    struct ReverbDelayLine
    {
        float buffer[lineSize];
        int writeIndex = 0;
        int readIndex = 0;
        Relaxed<float> feedbackGain { 0.0f };
        float modulationFraction = 0.0f;
        Relaxed<float> length { 0.0f }; // read by setSize on the parameter's thread
        int modulationOffset = 0;
        double twoCos = 0.0;
        double y = 0.0;
        double yPrevious = 0.0;
        double omega = 0.0;
    };

    struct FilterState
    {
        float highCutState = 0.0f;
        float lowCutState = 0.0f;
    };

    FdnReverb();

    // Lengths and indices of all sixteen lines for the current rate; clears their buffers.
    void setupLines();

    // Empties the network and re-times its lines for the rate.
    void prepare (float rate);

    // Runs the network over a block of numChannels (1 or 2) channels, adding the wet signal, scaled by the
    // block gain, into the samples.
    void process (float* const* channelData, int numChannels, int numSamples, float blockGain) noexcept;

    // process on a chosen instruction set, for comparing the paths; one that is not available runs the scalar
    // path. All paths give bit-identical results.
    void processOnPath (SimdPath path, float* const* channelData, int numChannels, int numSamples,
                        float blockGain) noexcept;

    void setWet (float v) noexcept;
    void setSize (float v) noexcept;
    void setLowCut (float v) noexcept;
    void setHighCut (float v) noexcept;

    float tapSlots[channels][linesPerChannelMax] {};
    float mixed[channels][linesPerChannelMax] {};
    int permutation[channels][linesPerChannelMax] {};
    ReverbDelayLine lines[channels][linesPerChannelMax];
    double seed = 0.0;
    int linesPerChannel = 8;
    FilterState filterStates[channels] {};
    Relaxed<float> wetLevel { 1.0f };
    Relaxed<float> highCutCoefficient { 0.0f }; // a; the pair's second half is 1 - a
    Relaxed<float> highCutComplement { 1.0f };
    Relaxed<float> lowCutCoefficient { 0.0f };
    Relaxed<float> lowCutComplement { 1.0f };
    float modulationDepth = 27.5f;
    float baseModulationDepth = 27.5f;
    float size = 0.5f;
    Relaxed<float> sampleRate { 44100.0f }; // read by the setters on the parameter's thread
};
