// Population, selection, axis, person positions and the randomiser, as the editor uses them.

#include "core/ParameterTable.h"
#include "core/PluginProcessor.h"
#include "support/ProcessorTestUtilities.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{
    using Processor = TollyvandrelAudioProcessor;

    juce::RangedAudioParameter& parameter (Processor& processor, const juce::String& id)
    {
        // The parameter with this id, looked up in the processor's value tree state.
        return *processor.valueTreeState.getParameter (id);
    }

    size_t hostIndex (int person, int k)
    {
        // Global parameters come first, then one block per person; with eight per person, as the
        // randomiser tests count, person 2 k 3 is numGlobals + 19.
        return (size_t) (ParameterTable::numGlobals + ParameterTable::parametersPerPerson * person + k);
    }

    // Sets the randomiser's lower and upper bounds through the host path, as a user would.
    void setBounds (Processor& processor, float lower, float upper)
    {
        parameter (processor, "parRandLower").setValueNotifyingHost (lower);
        parameter (processor, "parRandUpper").setValueNotifyingHost (upper);
    }

    // A fixed seed makes rand() repeat the same sequence for the test and for the processor.
    constexpr unsigned int seed = 20240611;

    // The first n values rand() gives after srand(seed).
    std::vector<int> randSequence (int n)
    {
        // Reseeding makes these values the ones randomisePersons draws after the test calls
        // srand(seed).
        std::srand (seed);
        std::vector<int> values;

        for (int i = 0; i < n; ++i)
            values.push_back (std::rand());

        return values;
    }

    float randomisedValue (float lower, float upper, int draw)
    {
        // Only the low 15 bits are kept and scaled by 1/32768, so r lies in [0, 1) whatever
        // RAND_MAX is.
        const float r = (float) (draw & 0x7FFF) * (1.0f / 32768.0f);
        // The span is always added upward from lower and capped at 1; with lower 0.8 and upper
        // 0.2, any r of at least 1/3 gives 1.0.
        return juce::jmin (1.0f, lower + std::abs (upper - lower) * r);
    }

    struct HostListener : juce::AudioProcessorListener
    {
        // Records every change the host would see, in order, with its normalised value.
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
        {
            indices.push_back (index);
            values.push_back (value);
        }

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        std::vector<int> indices;
        std::vector<float> values;
    };
} // namespace

TEST (EditorOperations, EveryCountReadsBackAsWritten)
{
    Processor processor;

    // Every count from 0 to 60 inclusive must read back unchanged.
    for (int count = 0; count <= 60; ++count)
    {
        processor.setPopulation (count);
        processor.setPersonSelected (count);
        EXPECT_EQ (processor.getPopulation(), count);
        EXPECT_EQ (processor.getPersonSelected(), count);
    }

    const struct
    {
        int written, stored;
    } outOfRange[] = { { 61, 60 }, { 1000, 60 }, { INT_MAX, 60 }, { -1, 0 }, { INT_MIN, 0 } };

    for (const auto& c : outOfRange)
    {
        processor.setPopulation (c.written);
        processor.setPersonSelected (c.written);
        EXPECT_EQ (processor.getPopulation(), c.stored) << c.written;
        EXPECT_EQ (processor.getPersonSelected(), c.stored) << c.written;
    }
}

TEST (EditorOperations, SettingACountNotifiesTheHostAndMarksAnEdit)
{
    Processor processor;
    HostListener host;
    processor.addListener (&host);
    // Clearing the flag first shows that setPopulation itself sets it.
    processor.edited = false;

    processor.setPopulation (37);
    processor.removeListener (&host);

    ASSERT_EQ (host.indices.size(), 1u);
    EXPECT_EQ (host.indices[0], 0);
    // Population is host parameter 0, normalised as count / 60, so 37 is sent as 37/60.
    EXPECT_EQ (host.values[0], 37.0f / 60.0f);
    EXPECT_TRUE (processor.edited);
}

TEST (EditorOperations, AxisSelectsThePlottedParameters)
{
    Processor processor;

    const struct
    {
        float normalised;
        int axis;
        const char* x;
        const char* y;
    } cases[] = {
        { 0.0f, 0, "parPan", "parPitchShift" },       { 0.49f, 0, "parPan", "parPitchShift" },
        { 0.5f, 1, "parPan", "parDelayTime" },        { 0.99f, 1, "parPan", "parDelayTime" },
        { 1.0f, 2, "parDelayTime", "parPitchShift" },
    };

    // Distinct values for person 4 let the x and y coordinates be told apart for every axis.
    const float p4[] = { 0.11f, 0.0f, 0.0f, 0.33f, 0.0f, 0.0f, 0.66f, 0.5f };
    for (int k = 0; k < ParameterTable::parametersPerPerson; ++k)
        parameter (processor, ParameterTable::personParameterId (4, k)).setValueNotifyingHost (p4[k]);

    for (const auto& c : cases)
    {
        parameter (processor, "parAxis").setValueNotifyingHost (c.normalised);
        EXPECT_EQ (processor.getAxis(), c.axis) << c.normalised;

        juce::String x, y;
        processor.getAxisParameterIds (x, y);
        EXPECT_EQ (x, c.x) << c.normalised;
        EXPECT_EQ (y, c.y) << c.normalised;

        // A person's position is the values of that person's two plotted parameters.
        const auto position = processor.getPersonPosition (4);
        EXPECT_EQ (position.x, parameter (processor, "P4_" + x).getValue()) << c.normalised;
        EXPECT_EQ (position.y, parameter (processor, "P4_" + y).getValue()) << c.normalised;
    }

    // A person outside 0 to 59 gives the origin.
    for (int outside : { -1, 60, INT_MIN, INT_MAX })
        EXPECT_EQ (processor.getPersonPosition (outside), juce::Point<float>()) << outside;
}

TEST (EditorOperations, RandomiserModesChangeTheirParametersInOrder)
{
    // Parameter indices each mode changes: mode 0 all eight, mode 1 all but 7, modes 2 to 9 one
    // each; modes -1 and 10 change nothing.
    const std::vector<std::vector<int>> changedByMode = {
        { 0, 1, 2, 3, 4, 5, 6, 7 }, { 0, 1, 2, 3, 4, 5, 6 }, { 0 }, { 1 }, { 2 }, { 3 }, { 4 }, { 5 }, { 6 }, { 7 },
    };
    constexpr float lower = 0.2f, upper = 0.7f;
    constexpr int population = 3;

    Processor processor;
    processor.setPopulation (population);
    setBounds (processor, lower, upper);

    for (int mode = -1; mode <= 10; ++mode)
    {
        const bool known = mode >= 0 && mode < (int) changedByMode.size();
        const std::vector<int> changed = known ? changedByMode[(size_t) mode] : std::vector<int>();
        // One draw per changed parameter, e.g. mode 0: 3 persons × 8 = 24.
        const int drawsExpected = population * (int) changed.size();
        // One extra value, to check afterwards that exactly drawsExpected draws were made.
        const auto draws = randSequence (drawsExpected + 1);

        auto expected = testing_utilities::parameterValues (processor);
        int next = 0;
        // Draws are consumed person by person, and within a person in the mode's index order.
        for (int person = 0; person < population; ++person)
            for (int k : changed)
                expected[hostIndex (person, k)] = randomisedValue (lower, upper, draws[(size_t) next++]);

        std::srand (seed);
        processor.randomisePersons (true, mode);

        EXPECT_EQ (testing_utilities::parameterValues (processor), expected) << "mode " << mode;
        // The next rand() value must be the one after the expected draws, proving none were
        // skipped or added.
        EXPECT_EQ (std::rand(), draws[(size_t) drawsExpected]) << "mode " << mode << " draws one value per change";
    }
}

TEST (EditorOperations, RandomiserPersonChoice)
{
    Processor processor;
    setBounds (processor, 0.0f, 1.0f);

    struct Case
    {
        const char* what;
        int population, selected;
        bool allPersons;
        std::vector<int> changedPersons;
    };

    // A selection of 60 is beyond the 10 persons, and a population of 0 leaves nobody to
    // randomise; both make no draws.
    const Case cases[] = {
        { "selected person only", 5, 3, false, { 3 } },
        { "whole population", 2, 0, true, { 0, 1 } },
        { "nobody to randomise", 0, 1, true, {} },
        { "selection beyond the persons", 10, 60, false, {} },
    };

    for (const auto& c : cases)
    {
        processor.setPopulation (c.population);
        processor.setPersonSelected (c.selected);
        const auto before = testing_utilities::parameterValues (processor);
        // Mode 0 changes all eight parameters of each changed person.
        const int drawsExpected = 8 * (int) c.changedPersons.size();
        const auto draws = randSequence (drawsExpected + 1);

        std::srand (seed);
        processor.randomisePersons (c.allPersons, 0);
        auto expected = before;
        int next = 0;
        for (int person : c.changedPersons)
            for (int k = 0; k < 8; ++k)
                expected[hostIndex (person, k)] = randomisedValue (0.0f, 1.0f, draws[(size_t) next++]);

        EXPECT_EQ (testing_utilities::parameterValues (processor), expected) << c.what;
        EXPECT_EQ (std::rand(), draws[(size_t) drawsExpected]) << c.what;
    }
}

TEST (EditorOperations, RandomiserBounds)
{
    Processor processor;
    processor.setPopulation (4);

    const struct
    {
        float lower, upper;
    } cases[] = { { 0.25f, 0.25f }, { 0.8f, 0.2f }, { 1.0f, 0.0f }, { 0.0f, 1.0f } };

    for (const auto& c : cases)
    {
        setBounds (processor, c.lower, c.upper);
        // 4 persons × 8 parameters = 32 draws.
        const auto draws = randSequence (32);

        std::srand (seed);
        processor.randomisePersons (true, 0);

        for (int i = 0; i < 32; ++i)
        {
            // Draw i belongs to person i / 8, parameter i % 8.
            const float value = processor.getParameters()[(int) hostIndex (i / 8, i % 8)]->getValue();
            EXPECT_EQ (value, randomisedValue (c.lower, c.upper, draws[(size_t) i])) << c.lower << ", " << c.upper;
            // Values never fall below lower, even when upper is smaller, since the span is added
            // upward.
            EXPECT_GE (value, juce::jmin (c.lower, 1.0f));
            EXPECT_LE (value, 1.0f);
        }
    }

    setBounds (processor, 0.25f, 0.25f);
    // Without reseeding, equal bounds still give exactly 0.25, since the span is zero whatever
    // rand() returns.
    processor.randomisePersons (true, 0);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ (processor.getParameters()[(int) hostIndex (i / 8, i % 8)]->getValue(), 0.25f);
}
