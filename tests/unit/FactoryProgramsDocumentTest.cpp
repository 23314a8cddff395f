// The embedded factory-program document, checked as data: its shape, its attribute order, the number
// format of every value and the global settings of every program. Switching programs is tested elsewhere.

#include "TollyvandrelResources.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>

namespace
{
    // These counts fix the document's shape: 498 = 2 naming attributes + 15 globals + 60 persons ×
    // 8 + parAxis.
    constexpr int programCount = 32;
    constexpr int personCount = 60;
    constexpr int attributesPerProgram = 498;

    // The globals in the document's order, which is not the parameters' creation order: "parAxis" comes last.
    const char* const globalIds[] = { "parPopulation",   "parPersonSelected", "parGlobalWet",  "parGlobalDry",
                                      "parRandLower",    "parRandUpper",      "parSolo",       "parAllpassSpread",
                                      "parPitchAll",     "parReverbWet",      "parReverbSize", "parReverbHighCut",
                                      "parReverbLowCut", "parActive",         "parBassCut" };

    // The eight per-person suffixes are in document order. The leader and defaults arrays below
    // are indexed by this order.
    const char* const personSuffixes[] = { "parPitchShift",   "parPitchModGain",  "parPitchModSpeed", "parDelayTime",
                                           "parDelayModGain", "parDelayModSpeed", "parPan",           "parGain" };

    // Builds a zero-based person id. For example, person 3 with "parPan" gives "P3_parPan".
    juce::String personId (int person, const char* suffix) { return "P" + juce::String (person) + "_" + suffix; }

    // Builds the expected attribute names in document order: the two naming attributes, the
    // globals, then person by person (all eight of P0 before P1), and finally parAxis.
    juce::StringArray expectedAttributeNames()
    {
        juce::StringArray names { "currentProgram", "currentName" };

        for (auto* id : globalIds)
            names.add (id);

        for (int person = 0; person < personCount; ++person)
            for (auto* suffix : personSuffixes)
                names.add (personId (person, suffix));

        names.add ("parAxis");
        return names;
    }

    juce::String documentText()
    {
        // The text is built from the byte count, so the resource does not need a terminating zero.
        return juce::String::fromUTF8 (TollyvandrelResources::FactoryPrograms_xml,
                                       TollyvandrelResources::FactoryPrograms_xmlSize);
    }

    // Parsed once: the document is large and no test changes it.
    const juce::XmlElement* factoryRoot()
    {
        // A function-local static parses the document on first use. If parsing fails it holds
        // null, and factoryRoot returns that null.
        static const std::unique_ptr<juce::XmlElement> root = juce::XmlDocument::parse (documentText());
        return root.get();
    }

    // A missing document or index causes a non-fatal failure and returns a static element with no
    // attributes. The caller keeps running, and its own expectations fail instead of dereferencing
    // null.
    const juce::XmlElement& program (int index)
    {
        auto* element = factoryRoot() != nullptr ? factoryRoot()->getChildElement (index) : nullptr;

        if (element == nullptr)
        {
            ADD_FAILURE() << "no program " << index;
            static const juce::XmlElement empty ("missing");
            return empty;
        }

        return *element;
    }

    // What the processor's loader gets from an attribute: a double narrowed to float.
    float loadedValue (const juce::XmlElement& element, const juce::String& id)
    {
        // An absent attribute reads as 0.
        return (float) element.getDoubleAttribute (id);
    }

    // Writes the float, widened to double, through an XmlElement and reads the text back. This
    // gives exactly the text JUCE would save for that value.
    juce::String juceDoubleText (float value)
    {
        juce::XmlElement scratch ("scratch");
        scratch.setAttribute ("value", (double) value);
        return scratch.getStringAttribute ("value");
    }
} // namespace

TEST (FactoryProgramsDocument, IsUtf8TextWithDeclarationAndUnixLineEnds)
{
    const auto* bytes = TollyvandrelResources::FactoryPrograms_xml;
    const auto size = (size_t) TollyvandrelResources::FactoryPrograms_xmlSize;
    const std::string text (bytes, size);

    // rfind with position 0 can match only at the very start, so this checks that the declaration
    // opens the document.
    EXPECT_EQ (text.rfind ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);
    EXPECT_EQ (text.find ('\r'), std::string::npos);
    EXPECT_EQ (text.find ('\0'), std::string::npos);
    EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (bytes, (int) size));
}

TEST (FactoryProgramsDocument, RootHoldsThirtyTwoEmptyProgramsInIndexOrder)
{
    const auto* root = factoryRoot();
    ASSERT_NE (root, nullptr);

    EXPECT_EQ (root->getTagName(), "presets");
    EXPECT_EQ (root->getNumAttributes(), 0);
    // ASSERT, so the loop below never asks for more children than exist.
    ASSERT_EQ (root->getNumChildElements(), programCount);

    for (int i = 0; i < programCount; ++i)
    {
        const auto& element = program (i);
        EXPECT_EQ (element.getTagName(), "program" + juce::String (i));
        EXPECT_EQ (element.getNumChildElements(), 0) << "program " << i;
    }
}

TEST (FactoryProgramsDocument, EveryProgramHoldsAllAttributesInDocumentOrder)
{
    const auto expected = expectedAttributeNames();
    // Checks the name builder itself, so a miscount there fails before any program is compared.
    ASSERT_EQ (expected.size(), attributesPerProgram);

    for (int i = 0; i < programCount; ++i)
    {
        const auto& element = program (i);
        ASSERT_EQ (element.getNumAttributes(), attributesPerProgram) << "program " << i;

        for (int a = 0; a < attributesPerProgram; ++a)
            ASSERT_EQ (element.getAttributeName (a), expected[a]) << "program " << i << ", attribute " << a;

        // currentProgram holds the program's own index as text, matching its position and its tag
        // number.
        EXPECT_EQ (element.getStringAttribute ("currentProgram"), juce::String (i));
        EXPECT_FALSE (element.hasAttribute ("uiHeight"));
        EXPECT_FALSE (element.hasAttribute ("disableAlert"));
    }
}

// Every value must survive a load and a save unchanged: it reads as a float in [0, 1], and writing that float
// as a double attribute gives back the very same text.
TEST (FactoryProgramsDocument, EveryValueIsAUnitFloatInJuceDoubleText)
{
    for (int i = 0; i < programCount; ++i)
    {
        const auto& element = program (i);

        // The loop starts at 2 to skip currentProgram and currentName, which are not unit values.
        for (int a = 2; a < element.getNumAttributes(); ++a)
        {
            const auto name = element.getAttributeName (a);
            const auto text = element.getAttributeValue (a);
            const auto value = loadedValue (element, name);

            SCOPED_TRACE ("program " + juce::String (i) + ", " + name + "=\"" + text + "\"");
            EXPECT_GE (value, 0.0f);
            EXPECT_LE (value, 1.0f);
            // The text must equal what writing the loaded float gives. Text with digits a float
            // cannot hold exactly, such as a rounded decimal, would come back different and fail.
            EXPECT_EQ (juceDoubleText (value), text);
        }
    }
}

namespace
{
    // One program's globals, as the table gives them: population and selected person as counts,
    // the other values normalised to three decimals, and the axis as 0, 1 or 2.
    struct GlobalRow
    {
        const char* name;
        int persons, selected;
        double wet, dry, randLower, randUpper, spread, frequency, reverbWet, reverbSize, highCut, lowCut;
        bool bassCut;
        int axis;
    };

    // clang-format off
const GlobalRow globalTable[programCount] = {
    { "Many Monks",         50,  2, 0.465, 0.366, 0.000, 1.000, 0.285, 0.500, 0.531, 0.447, 0.776, 0.104, false, 0 },
    { "Brommered Hall",     32,  0, 0.492, 0.329, 0.000, 1.000, 0.491, 0.500, 0.322, 0.431, 0.353, 0.000, false, 0 },
    { "Stadium Chant",      50,  0, 0.427, 0.000, 0.000, 1.000, 0.610, 0.500, 0.502, 0.680, 0.558, 0.000, false, 0 },
    { "Hello Planet!",      60,  0, 0.465, 0.000, 0.000, 1.000, 1.000, 0.500, 0.633, 0.918, 0.804, 0.260, false, 0 },
    { "Alien Ripper",       35,  0, 0.500, 0.000, 0.000, 1.000, 0.225, 0.500, 0.000, 0.500, 1.000, 0.000, false, 0 },
    { "Bodiless Robot",     44,  0, 0.465, 0.310, 0.000, 1.000, 0.000, 0.500, 0.376, 0.111, 1.000, 0.000, false, 0 },
    { "Busted Larynx",      40,  0, 0.443, 0.209, 0.000, 1.000, 0.000, 0.500, 0.000, 0.500, 1.000, 0.000, true,  0 },
    { "Choirish",           40,  0, 0.500, 0.000, 0.000, 1.000, 0.000, 0.500, 0.460, 0.338, 0.791, 0.229, false, 0 },
    { "Descender",          45,  0, 0.500, 0.000, 0.000, 1.000, 0.600, 0.345, 0.409, 0.718, 1.000, 0.347, false, 1 },
    { "Evil Snake",         45,  0, 0.428, 0.212, 0.000, 1.000, 0.655, 0.599, 0.267, 0.000, 1.000, 0.000, false, 0 },
    { "Fat Pack",           45,  0, 0.500, 0.000, 0.012, 1.000, 0.115, 0.500, 0.352, 0.395, 1.000, 0.457, false, 0 },
    { "Gated Layer",        10,  0, 0.356, 0.430, 0.000, 1.000, 0.245, 0.500, 0.782, 0.033, 0.676, 0.242, false, 0 },
    { "Ghost Maker",        40,  0, 0.500, 0.000, 0.000, 1.000, 0.765, 0.880, 0.398, 0.631, 0.684, 0.409, false, 0 },
    { "Lost in the Wash",   45,  0, 0.531, 0.000, 0.000, 1.000, 0.595, 0.500, 0.580, 0.884, 0.327, 0.258, false, 0 },
    { "Mental Breakage",     2,  0, 0.445, 0.352, 0.000, 1.000, 0.545, 0.500, 0.000, 0.500, 1.000, 0.000, false, 0 },
    { "Metal Ear Box",      35, 22, 0.500, 0.000, 0.000, 1.000, 0.315, 0.500, 0.669, 0.000, 0.911, 0.169, true,  0 },
    { "Monster Pan",        45, 15, 0.440, 0.000, 0.000, 1.000, 0.395, 0.345, 0.278, 0.744, 0.998, 0.000, false, 0 },
    { "Mouse Delirium",     32,  0, 0.503, 0.000, 0.000, 1.000, 0.000, 1.000, 0.000, 0.500, 1.000, 0.000, false, 0 },
    { "New species 1",       3,  0, 0.500, 0.420, 0.000, 1.000, 0.000, 0.500, 0.000, 0.500, 1.000, 0.000, false, 0 },
    { "New species 2",      60,  0, 0.516, 0.004, 0.000, 1.000, 0.310, 0.285, 0.487, 0.160, 1.000, 0.376, false, 0 },
    { "Ocean Deep",         60,  0, 0.500, 0.000, 0.000, 1.000, 1.000, 0.000, 0.558, 0.796, 0.664, 0.000, false, 0 },
    { "Slow Mirror",        21, 20, 0.444, 0.395, 0.000, 1.000, 0.495, 0.500, 0.000, 0.500, 1.000, 0.000, false, 0 },
    { "Spin up",            20,  0, 0.522, 0.000, 0.000, 1.000, 0.000, 0.500, 0.000, 0.500, 1.000, 0.000, false, 0 },
    { "Up Tilt",            13,  0, 0.561, 0.000, 0.000, 1.000, 0.000, 0.500, 0.000, 0.500, 1.000, 0.000, false, 0 },
    { "Down Fire",          11,  5, 0.561, 0.000, 0.000, 0.000, 0.000, 0.500, 0.000, 0.500, 1.000, 0.000, false, 2 },
    { "Pouring",            17,  7, 0.491, 0.211, 0.253, 0.400, 0.070, 0.500, 0.246, 0.570, 0.824, 0.211, false, 0 },
    { "Alien Vocal",         4,  3, 0.324, 0.326, 0.000, 1.000, 0.000, 0.500, 0.176, 0.219, 0.543, 0.211, false, 0 },
    { "Bearing Down",        6,  4, 0.491, 0.104, 0.000, 1.000, 0.492, 0.324, 0.211, 0.395, 0.681, 0.000, false, 1 },
    { "Slap Happy",         14, 10, 0.385, 0.328, 0.000, 0.000, 0.141, 0.641, 0.029, 0.711, 1.000, 0.000, true,  0 },
    { "Complex Reflection", 27,  1, 0.491, 0.387, 0.000, 1.000, 0.000, 0.500, 0.176, 0.254, 0.402, 0.000, true,  0 },
    { "Bubble Rap",         13,  0, 0.385, 0.316, 0.246, 0.246, 0.387, 0.481, 0.246, 0.289, 0.684, 0.105, false, 0 },
    { "Stir",               12,  7, 0.385, 0.352, 0.000, 0.000, 0.246, 0.465, 0.316, 0.352, 0.859, 0.035, false, 0 },
};
    // clang-format on

    class FactoryProgramGlobals : public ::testing::TestWithParam<int>
    {
    };
} // namespace

TEST_P (FactoryProgramGlobals, MatchTheProgramTable)
{
    const int index = GetParam();
    // The row index and the document's child index are the same.
    const auto& row = globalTable[index];
    const auto& element = program (index);

    EXPECT_EQ (element.getStringAttribute ("currentName"), juce::String (row.name));

    // Whole numbers go through the population range exactly as the processor writes and reads them.
    const juce::NormalisableRange<float> populationRange (0.0f, 60.0f);
    for (auto [id, count] :
         { std::pair { "parPopulation", row.persons }, std::pair { "parPersonSelected", row.selected } })
    {
        const auto value = loadedValue (element, id);
        // The stored value must equal the float conversion exactly, and truncation back to int
        // must give the count. For example, 50 persons store 50/60. A stored value even slightly
        // low would truncate to 49.
        EXPECT_EQ (value, populationRange.convertTo0to1 ((float) count)) << id;
        EXPECT_EQ ((int) populationRange.convertFrom0to1 (value), count) << id;
    }

    const std::pair<const char*, double> threeDecimals[] = {
        { "parGlobalWet", row.wet },       { "parGlobalDry", row.dry },         { "parRandLower", row.randLower },
        { "parRandUpper", row.randUpper }, { "parAllpassSpread", row.spread },  { "parPitchAll", row.frequency },
        { "parReverbWet", row.reverbWet }, { "parReverbSize", row.reverbSize }, { "parReverbHighCut", row.highCut },
        { "parReverbLowCut", row.lowCut },
    };
    // Both sides are rounded to thousandths. For example, a stored 0.4652 and a table value of
    // 0.465 both give 465.
    for (auto [id, expected] : threeDecimals)
        EXPECT_EQ (std::lround (loadedValue (element, id) * 1000.0), std::lround (expected * 1000.0)) << id;

    // These three are compared as text. Solo is always stored as "0.0" and active as "1.0".
    EXPECT_EQ (element.getStringAttribute ("parSolo"), "0.0");
    EXPECT_EQ (element.getStringAttribute ("parActive"), "1.0");
    EXPECT_EQ (element.getStringAttribute ("parBassCut"), row.bassCut ? "1.0" : "0.0");

    const juce::NormalisableRange<float> axisRange (0.0f, 2.0f);
    const auto axis = loadedValue (element, "parAxis");
    // Axis values 0, 1 and 2 are stored as 0, 0.5 and 1.0. For example, Descender's axis 1 is
    // stored as 0.5, and truncating 0.5 × 2 gives 1 again.
    EXPECT_EQ (axis, (float) row.axis / 2.0f);
    EXPECT_EQ ((int) axisRange.convertFrom0to1 (axis), row.axis);
}

// The instances are named Program0 to Program31 after their index.
INSTANTIATE_TEST_SUITE_P (AllPrograms, FactoryProgramGlobals, ::testing::Range (0, programCount),
                          [] (const auto& info) { return "Program" + std::to_string (info.param); });

TEST (FactoryProgramsDocument, ManyMonksHoldsItsShippedPersons)
{
    const auto& monks = program (0);

    // All 60 persons carry gain "0.5", including those beyond the program's population of 50.
    for (int person = 0; person < personCount; ++person)
        EXPECT_EQ (monks.getStringAttribute (personId (person, "parGain")), "0.5") << "person " << person;

    // Person 0's values as exact saved text, in suffix order.
    const char* const leader[] = { "0.7773972749710083",  "0.0",
                                   "0.09924300014972687", "0.3079850077629089",
                                   "0.1612800061702728",  "0.1458220034837723",
                                   "0.6567567586898804",  "0.5" };
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ (monks.getStringAttribute (personId (0, personSuffixes[k])), leader[k]) << personSuffixes[k];

    const char* const defaults[] = { "0.5", "0.0", "0.0", "0.0", "0.0", "0.0", "0.5", "0.5" };
    // Person 49 is the last one inside the population of 50, and person 59 is outside it. Both
    // must hold the defaults.
    for (int person : { 49, 59 })
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ (monks.getStringAttribute (personId (person, personSuffixes[k])), defaults[k])
                << "person " << person << ", " << personSuffixes[k];
}

TEST (FactoryProgramsDocument, DownFireFlickersWithoutDelayModulation)
{
    const auto& downFire = program (24);
    // The population is recovered by rounding value × 60, not through the range. For example,
    // 11/60 gives 11.
    const int population = (int) std::lround (loadedValue (downFire, "parPopulation") * 60.0f);
    ASSERT_EQ (population, 11);

    // Only persons inside the population are checked.
    for (int person = 0; person < population; ++person)
    {
        EXPECT_EQ (downFire.getStringAttribute (personId (person, "parPitchModSpeed")), "1.0") << "person " << person;
        EXPECT_EQ (downFire.getStringAttribute (personId (person, "parDelayModGain")), "0.0") << "person " << person;
        EXPECT_EQ (downFire.getStringAttribute (personId (person, "parDelayModSpeed")), "0.0") << "person " << person;
    }
}
