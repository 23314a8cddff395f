/*
 * A compile-time table of every parameter's ID, display name, range kind and default, plus helpers
 * that build per-person IDs and names. Rows are read by index: PersonParameter values index
 * personRows, so the enum and the row order must stay in step.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <array>

// The 496 parameters: 16 globals, then 8 for each of the 60 persons. Host indices follow this order, and
// saved sessions depend on the IDs: never reorder or rename a row.
namespace ParameterTable
{
    // Matches the processor's numPersons and the top of the 0-to-60 population range.
    inline constexpr int numPersons = 60;
    inline constexpr int numGlobals = 16;
    inline constexpr int parametersPerPerson = 8;
    // 16 + 60 × 8 = 496.
    inline constexpr int numParameters = numGlobals + numPersons * parametersPerPerson;

    enum class Range
    {
        unit,       // 0 to 1
        population, // 0 to 60: "parPopulation" and "parPersonSelected"
        axis,       // 0 to 2
        // Created as a bool parameter rather than a float one; it defaults to on when its
        // defaultValue is nonzero.
        toggle      // the one two-state parameter
    };

    struct GlobalRow
    {
        const char* id;
        const char* name;
        Range range;
        // Population and Person Selected default to 1 on their 0-to-60 range.
        float defaultValue; // in the parameter's own units
    };

    inline constexpr std::array<GlobalRow, numGlobals> globals { {
        { "parPopulation", "Population", Range::population, 1.0f },
        { "parPersonSelected", "Person Selected", Range::population, 1.0f },
        { "parGlobalWet", "Output Wet", Range::unit, 0.5f },
        { "parGlobalDry", "Output Dry", Range::unit, 0.0f },
        { "parRandLower", "Rand Lower", Range::unit, 0.0f },
        { "parRandUpper", "Rand Upper", Range::unit, 1.0f },
        { "parSolo", "Solo", Range::unit, 0.0f },
        { "parAxis", "Axis type", Range::axis, 0.0f },
        { "parAllpassSpread", "Everyone Spread", Range::unit, 0.0f },
        { "parPitchAll", "Everyone Frequency", Range::unit, 0.5f },
        { "parReverbWet", "Reverb Wet", Range::unit, 0.0f },
        { "parReverbSize", "Reverb Size", Range::unit, 0.0f },
        { "parReverbHighCut", "Reverb High Cut", Range::unit, 0.0f },
        { "parReverbLowCut", "Reverb Low Cut", Range::unit, 0.0f },
        { "parActive", "Plug-in Active", Range::unit, 1.0f },
        { "parBassCut", "Bass Cut", Range::toggle, 0.0f },
    } };

    struct PersonRow
    {
        const char* suffix;
        const char* nameSuffix;
        // In the 0-to-1 range that every per-person parameter uses.
        float defaultValue;
    };

    // Per person, in this order; the ID is "P" + person + "_" + suffix.
    inline constexpr std::array<PersonRow, parametersPerPerson> personRows { {
        { "parPitchShift", "Pitch Shift", 0.5f },
        { "parPitchModGain", "Pitch Mod Gain", 0.0f },
        { "parPitchModSpeed", "Pitch Mod Speed", 0.0f },
        { "parDelayTime", "Delay Time", 0.0f },
        { "parDelayModGain", "Delay Mod Gain", 0.0f },
        { "parDelayModSpeed", "Delay Mod Speed", 0.0f },
        { "parPan", "Pan", 0.5f },
        { "parGain", "Gain", 0.5f },
    } };

    // Indices into personRows. Gain, the last, is 7, which randomise mode 1 uses as a count so
    // that gain is skipped.
    enum PersonParameter
    {
        pitchShift,
        pitchModGain,
        pitchModSpeed,
        delayTime,
        delayModGain,
        delayModSpeed,
        pan,
        gain
    };

    // Person numbers start at 0, so person 3 gives P3_.
    inline juce::String personPrefix (int person) { return "P" + juce::String (person) + "_"; }

    // Person 3 with pan gives P3_parPan; the parameter must be 0 to 7.
    inline juce::String personParameterId (int person, int parameter)
    {
        return personPrefix (person) + personRows[(size_t) parameter].suffix;
    }

    inline juce::String personParameterName (int person, int parameter)
    {
        // Names share the ID prefix, as in P3_Pan.
        return personPrefix (person) + personRows[(size_t) parameter].nameSuffix;
    }
} // namespace ParameterTable
