/*
 * Editor-side operations that act only on the plugin's parameters, reached through the value tree
 * by ID. Whole-number settings such as population, selected person and axis are converted between
 * parameter units and the 0-to-1 values that hosts see. A person's plotted position reads the two
 * per-person parameters that the current axis type pairs. Randomising first lists the affected
 * IDs, then draws a value for each one between the random bounds.
 */
#include "core/PluginProcessor.h"
#include "core/ParameterTable.h"

#include <cmath>
#include <cstdlib>
#include <iterator>

namespace
{
    // These IDs must match rows of ParameterTable::globals, or the lookups below find no
    // parameter.
    const juce::String populationId { "parPopulation" };
    const juce::String personSelectedId { "parPersonSelected" };
    const juce::String axisId { "parAxis" };
    const juce::String randLowerId { "parRandLower" };
    const juce::String randUpperId { "parRandUpper" };

    struct AxisSuffixes
    {
        ParameterTable::PersonParameter x, y;
    };

    // Indexed by the parAxis value: 0 plots pan against pitch shift, 1 pan against delay time, and
    // 2 delay time against pitch shift.
    constexpr AxisSuffixes axisSuffixes[] {
        { ParameterTable::pan, ParameterTable::pitchShift },
        { ParameterTable::pan, ParameterTable::delayTime },
        { ParameterTable::delayTime, ParameterTable::pitchShift },
    };

    struct RandomiseSelection
    {
        int first, count; // a run of per-person parameters in their table order
    };

    // Mode 0 selects all eight parameters and mode 1 the first seven, because its count is gain's
    // index, 7. Modes 2 to 9 select one parameter each: mode 3 gives { 1, 1 }, pitch mod gain
    // alone. Any other mode selects nothing.
    RandomiseSelection randomiseSelection (int mode)
    {
        if (mode == 0)
            return { 0, ParameterTable::parametersPerPerson };

        if (mode == 1)
            return { 0, ParameterTable::gain }; // all but gain

        if (mode >= 2 && mode < 2 + ParameterTable::parametersPerPerson)
            return { mode - 2, 1 };

        return { 0, 0 };
    }

    // The parameter must be a valid PersonParameter index, 0 to 7.
    const char* suffixOf (int parameter) { return ParameterTable::personRows[(size_t) parameter].suffix; }

    // Maps a value in parameter units into 0 to 1 through the parameter's range, so a population
    // of 30 on the 0-to-60 range becomes 0.5, and notifies the host.
    void setWholeNumber (const juce::AudioProcessorValueTreeState& tree, const juce::String& id, int value)
    {
        const float normalised = tree.getParameterRange (id).convertTo0to1 ((float) value);

        if (auto* parameter = tree.getParameter (id))
            parameter->setValueNotifyingHost (normalised);
    }

    int getWholeNumber (const juce::AudioProcessorValueTreeState& tree, const juce::String& id)
    {
        auto* parameter = tree.getParameter (id);

        if (parameter == nullptr)
            return 0;

        // The value is clamped before conversion and the cast truncates: a normalised 0.51 on the
        // 0-to-60 range gives 30.6, which reads as 30.
        const float value = juce::jlimit (0.0f, 1.0f, parameter->getValue());
        return (int) tree.getParameterRange (id).convertFrom0to1 (value);
    }

    float normalisedValue (const juce::AudioProcessorValueTreeState& tree, const juce::String& id)
    {
        auto* parameter = tree.getParameter (id);
        return parameter != nullptr ? parameter->getValue() : 0.0f;
    }

    // Unlike normalisedValue, this reads the value in parameter units; an unknown ID reads as 0.
    float rawValue (const juce::AudioProcessorValueTreeState& tree, const juce::String& id)
    {
        auto* value = tree.getRawParameterValue (id);
        return value != nullptr ? value->load() : 0.0f;
    }
} // namespace

void TollyvandrelAudioProcessor::setPopulation (int count) { setWholeNumber (valueTreeState, populationId, count); }

void TollyvandrelAudioProcessor::setPersonSelected (int person)
{
    setWholeNumber (valueTreeState, personSelectedId, person);
}

int TollyvandrelAudioProcessor::getPopulation() const { return getWholeNumber (valueTreeState, populationId); }

int TollyvandrelAudioProcessor::getPersonSelected() const { return getWholeNumber (valueTreeState, personSelectedId); }

int TollyvandrelAudioProcessor::getAxis() const { return getWholeNumber (valueTreeState, axisId); }

void TollyvandrelAudioProcessor::getAxisParameterIds (juce::String& xSuffix, juce::String& ySuffix) const
{
    // A stored axis outside 0 to 2 is clamped to the nearest table entry.
    const auto& axes = axisSuffixes[juce::jlimit (0, (int) std::size (axisSuffixes) - 1, getAxis())];
    xSuffix = suffixOf (axes.x);
    ySuffix = suffixOf (axes.y);
}

juce::Point<float> TollyvandrelAudioProcessor::getPersonPosition (int person) const
{
    // Persons outside 0 to 59 sit at the origin.
    if (! juce::isPositiveAndBelow (person, numPersons))
        return {};

    juce::String xSuffix, ySuffix;
    getAxisParameterIds (xSuffix, ySuffix);

    const auto prefix = ParameterTable::personPrefix (person);
    return { normalisedValue (valueTreeState, prefix + xSuffix), normalisedValue (valueTreeState, prefix + ySuffix) };
}

juce::StringArray TollyvandrelAudioProcessor::getRandomisedParameterIds (bool allPersons, int mode) const
{
    const auto selection = randomiseSelection (mode);
    juce::StringArray ids;

    if (selection.count == 0)
        return ids;

    // With allPersons the range is persons 0 to population minus 1, so a population of 0 gives no
    // IDs. A population of 2 with mode 1 gives 14 IDs, all of P0_ first and then those of P1_.
    const int firstPerson = allPersons ? 0 : getPersonSelected();
    const int lastPerson = allPersons ? getPopulation() - 1 : firstPerson;

    for (int person = firstPerson; person <= lastPerson; ++person)
        for (int k = selection.first; k < selection.first + selection.count; ++k)
            ids.add (ParameterTable::personParameterId (person, k));

    return ids;
}

void TollyvandrelAudioProcessor::randomisePersons (bool allPersons, int mode)
{
    for (const auto& id : getRandomisedParameterIds (allPersons, mode))
    {
        // A missing parameter (the selected person 60 names none) draws no random number.
        auto* parameter = valueTreeState.getParameter (id);

        if (parameter == nullptr)
            continue;

        const float lower = rawValue (valueTreeState, randLowerId);
        const float upper = rawValue (valueTreeState, randUpperId);
        // The low 15 bits of rand give r in 0 to 32767/32768. With bounds 0.2 and 0.6 and r of
        // 0.5, the value is 0.4.
        const float r = (float) (std::rand() & 0x7FFF) * (1.0f / 32768.0f);
        const float value = lower + std::abs (upper - lower) * r;

        // An inverted bound pair spreads values past 1; the host must only ever hear values in range.
        parameter->setValueNotifyingHost (juce::jmin (1.0f, value));
    }
}
