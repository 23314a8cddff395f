#include "core/PluginProcessor.h"

#include "engine/SpreadDesign.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

// Turns every parameter value into engine state. Runs on whichever thread changed the parameter (the
// audio thread under host automation), so it never allocates: IDs are matched on their UTF-8 text.
namespace
{
    float oscillatorStep (float piTimesFrequency, float rate) noexcept
    {
        return 2.0f * std::sin (piTimesFrequency / rate);
    }

    // The person number as atoi reads the text before the last '_' with every 'P' and '_' removed,
    // saturating instead of overflowing.
    int personNumber (const char* text, const char* underscore) noexcept
    {
        char digits[24];
        size_t length = 0;

        for (const char* c = text; c < underscore && length < sizeof (digits) - 1; ++c)
            if (*c != 'P' && *c != '_')
                digits[length++] = *c;

        digits[length] = '\0';
        const long value = std::strtol (digits, nullptr, 10);
        return (int) juce::jlimit<long> (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), value);
    }

    // Truncation towards zero that cannot overflow: a non-finite value (never sent by the framework, but
    // hosts are not to be trusted) gives 0.
    int truncate (float v) noexcept
    {
        if (! (std::abs (v) < 2.0e9f))
            return 0;
        return (int) v;
    }

    bool matches (const char* text, const char* expected) noexcept { return std::strcmp (text, expected) == 0; }
} // namespace

void TollyvandrelAudioProcessor::parameterChanged (const juce::String& parameterID, float v)
{
    // The parameters keep their last finite value (FiniteParameterGuard); should NaN come through all the
    // same, the engine keeps its previous value too.
    if (! std::isfinite (v))
        return;

    edited = true;

    const float fs = parameterSampleRate.load();
    const char* id = parameterID.toRawUTF8();

    if (const char* underscore = std::strrchr (id, '_'))
    {
        const int n = personNumber (id, underscore);

        if (n < 0 || n >= numPersons)
            return;

        Person& person = persons[n];
        const char* suffix = underscore + 1;

        if (matches (suffix, "parPitchShift"))
            person.shift.step = oscillatorStep (502.65485f * v - 251.32742f, fs);
        else if (matches (suffix, "parPitchModSpeed"))
            person.pitchLfo.step = oscillatorStep ((v * v * 8.1681404f) * v + 0.62831855f, fs);
        else if (matches (suffix, "parPitchModGain"))
            person.pitchModDepth = 0.01f * v;
        else if (matches (suffix, "parDelayTime"))
        {
            person.targetDelay = truncate ((v * 0.3333333f) * fs);
            person.requestDip();
        }
        else if (matches (suffix, "parDelayModSpeed"))
        {
            const float squared = v * v;
            person.delayLfo.step = oscillatorStep (6.2831855f * (squared * squared) + 0.31415927f, fs);
        }
        else if (matches (suffix, "parDelayModGain"))
            person.delayModDepth = 550.0f * v;
        else if (matches (suffix, "parPan"))
        {
            auto panCurve = [] (float t) { return (1.5f - 0.5f * t * t) * t; };
            person.panLeft = panCurve (1.0f - v);
            person.panRight = panCurve (v);
        }
        else if (matches (suffix, "parGain"))
            person.gain = 0.4f * v + 0.1f;

        return;
    }

    if (matches (id, "parPopulation"))
        population = truncate (v);
    else if (matches (id, "parPersonSelected"))
        personSelected = truncate (v);
    else if (matches (id, "parGlobalWet"))
        wetGain = 4.0f * v * v;
    else if (matches (id, "parGlobalDry"))
        dryGain = 4.0f * v * v;
    else if (matches (id, "parSolo"))
        solo = truncate (v);
    else if (matches (id, "parAllpassSpread"))
    {
        spread = v;
        designSpread (v);
    }
    else if (matches (id, "parPitchAll"))
        pitchAllStep = oscillatorStep (2764.6016f * v - 1382.3008f, fs);
    else if (matches (id, "parReverbWet"))
        reverb->setWet (v);
    else if (matches (id, "parReverbSize"))
        reverb->setSize (v);
    else if (matches (id, "parReverbLowCut"))
        reverb->setLowCut (v);
    else if (matches (id, "parReverbHighCut"))
        reverb->setHighCut (v);
    else if (matches (id, "parActive"))
        requestActiveFadeStep (v != 0.0f ? 4.0f / fs : -4.0f / fs);
    else if (matches (id, "parBassCut"))
    {
        bassCut[0].setOn (v != 0.0f);
        bassCut[1].setOn (v != 0.0f);
    }
}

void TollyvandrelAudioProcessor::designSpread (float spreadValue)
{
    const SpreadDesign design = computeSpreadDesign (spreadValue, parameterSampleRate.load());

    for (int channel = 0; channel < maxChannels; ++channel)
    {
        for (int unit = 0; unit < spreadUnitsPerChannel; ++unit)
        {
            auto& allpass = spreadUnits[channel][unit];
            allpass.setCoefficient (SpreadDesign::coefficient);
            allpass.resize (design.lengths[channel][unit]);
            allpass.clear();
        }
    }

    spreadSeed = design.finalSeed;
}
