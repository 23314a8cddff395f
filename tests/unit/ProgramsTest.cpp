// Factory programs: names, switching, renaming and the settle timer after a switch.

#include "core/ParameterTable.h"
#include "core/PluginProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <thread>
#include <vector>

namespace
{
    using Processor = TollyvandrelAudioProcessor;

    // Expected bank names in index order. The tests compare getProgramName against this table, and
    // the rename test uses it to check that indices 1 to 31 keep their factory names.
    const char* const programNames[] = {
        "Many Monks",     "Brommered Hall", "Stadium Chant",  "Hello Planet!",    "Alien Ripper",
        "Bodiless Robot", "Busted Larynx",  "Choirish",       "Descender",        "Evil Snake",
        "Fat Pack",       "Gated Layer",    "Ghost Maker",    "Lost in the Wash", "Mental Breakage",
        "Metal Ear Box",  "Monster Pan",    "Mouse Delirium", "New species 1",    "New species 2",
        "Ocean Deep",     "Slow Mirror",    "Spin up",        "Up Tilt",          "Down Fire",
        "Pouring",        "Alien Vocal",    "Bearing Down",   "Slap Happy",       "Complex Reflection",
        "Bubble Rap",     "Stir",
    };

    // Snapshot of every parameter's normalised value in getParameters order, so two snapshots
    // compare equal only if no parameter moved.
    std::vector<float> valuesOf (Processor& processor)
    {
        std::vector<float> values;

        for (auto* parameter : processor.getParameters())
            values.push_back (parameter->getValue());

        return values;
    }

    // getParameter's result is dereferenced without a check, so the id must name an existing
    // parameter.
    float valueOf (Processor& processor, const juce::String& id)
    {
        return processor.valueTreeState.getParameter (id)->getValue();
    }

    // Goes through setValueNotifyingHost, the same route host automation takes, rather than
    // writing the value directly.
    void setParameter (Processor& processor, const juce::String& id, float normalised)
    {
        processor.valueTreeState.getParameter (id)->setValueNotifyingHost (normalised);
    }

    // The step blockAfter takes between the noise blocks and the measured silent block.
    enum class Action
    {
        none,
        switchToCurrent,
        clearReverb
    };

    // The block that follows a burst of noise into a ringing reverb and then the action. The random phases
    // that prepareToPlay draws are seeded, so that every call runs the same engine.
    std::vector<float> blockAfter (Action action)
    {
        Processor processor;
        // Reseeding on every call gives each of the three blockAfter runs the same engine, so
        // their outputs can differ only because of the action.
        std::srand (7);
        processor.prepareToPlay (48000.0, 512);
        // Full wet and largest size keep the reverb tail ringing after the noise, so a cleared and
        // an uncleared reverb differ in the last block.
        setParameter (processor, "parReverbWet", 1.0f);
        setParameter (processor, "parReverbSize", 1.0f);

        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        juce::Random random (3);

        // Four blocks of 512 samples, 2048 per channel, of noise in [-0.5, 0.5) from a fixed seed.
        for (int block = 0; block < 4; ++block)
        {
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample (channel, i, random.nextFloat() - 0.5f);

            processor.processBlock (buffer, midi);
        }

        // switchToCurrent passes the index already stored, which is the case that
        // SwitchingToTheCurrentProgramAppliesNothing shows leaves the parameters alone.
        if (action == Action::switchToCurrent)
            processor.setCurrentProgram (processor.currentProgram);
        else if (action == Action::clearReverb)
            processor.requestReverbClear();

        // The measured block has silent input, so any output is what the reverb still held after
        // the action.
        buffer.clear();
        processor.processBlock (buffer, midi);

        // Channel 0's 512 samples followed by channel 1's, 1024 in all.
        std::vector<float> samples;
        for (int channel = 0; channel < 2; ++channel)
            samples.insert (samples.end(), buffer.getReadPointer (channel), buffer.getReadPointer (channel) + 512);

        return samples;
    }

    // Pumps the message loop on this thread so that the timer started by setCurrentProgram can
    // fire during the test.
    void letTimersRun (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }
} // namespace

TEST (Programs, BankHoldsThirtyTwoNamedPrograms)
{
    Processor processor;
    // ASSERT rather than EXPECT, so the loop never reads past the 32 entries of programNames.
    ASSERT_EQ (processor.getNumPrograms(), 32);

    for (int i = 0; i < 32; ++i)
        EXPECT_EQ (processor.getProgramName (i), programNames[i]) << i;

    // Indices past the bank are expected to give an empty name, while a negative index is expected
    // to give program 0's name.
    EXPECT_EQ (processor.getProgramName (32), "");
    EXPECT_EQ (processor.getProgramName (1000), "");
    EXPECT_EQ (processor.getProgramName (-3), "Many Monks") << "a negative index looks up the first program";
}

TEST (Programs, SwitchingAppliesTheProgram)
{
    Processor processor;
    // These fields are set to non-default values first, to show which ones a load overwrites
    // (uiHeight, programLoaded) and which one it keeps (disableAlert).
    processor.disableAlert = 1;
    processor.uiHeight = 500;
    processor.programLoaded = false;

    processor.setCurrentProgram (5);

    EXPECT_EQ (processor.getCurrentProgram(), 5);
    EXPECT_EQ (processor.getCurrentName(), "Bodiless Robot");
    EXPECT_EQ (processor.getPopulation(), 44);
    EXPECT_EQ (processor.uiHeight, 0) << "factory programs hold no editor height";
    EXPECT_EQ (processor.disableAlert, 1);
    EXPECT_TRUE (processor.programLoaded);
    EXPECT_FALSE (processor.edited);

    // person0 lists one value per person parameter. The comparison is exact with EXPECT_EQ, so the
    // program must carry these exact float values.
    processor.setCurrentProgram (0);
    const float person0[] = { 0.7773972749710083f,  0.0f,
                              0.09924300014972687f, 0.3079850077629089f,
                              0.1612800061702728f,  0.1458220034837723f,
                              0.6567567586898804f,  0.5f };
    for (int k = 0; k < ParameterTable::parametersPerPerson; ++k)
        EXPECT_EQ (valueOf (processor, ParameterTable::personParameterId (0, k)), person0[k]) << k;
    EXPECT_EQ (processor.getPopulation(), 50);
    EXPECT_EQ (processor.getPersonSelected(), 2);
}

TEST (Programs, EditsWithinTheSettleTimeAreForgotten)
{
    Processor processor;
    processor.setCurrentProgram (5);
    // A switch starts the processor's timer, which marks the settle time.
    EXPECT_TRUE (processor.isTimerRunning());

    processor.setPopulation (10); // a parameter arriving right after the switch
    EXPECT_TRUE (processor.edited);

    // The test expects the settle time to end within 400 ms: the callback clears edited, so the
    // edit made during it is forgotten.
    letTimersRun (400);
    EXPECT_FALSE (processor.edited);
    EXPECT_FALSE (processor.isTimerRunning()) << "the timer fires once per switch";

    // Once the timer has stopped, nothing clears edited again, even after another 300 ms.
    processor.setPopulation (11);
    letTimersRun (300);
    EXPECT_TRUE (processor.edited) << "later edits stay marked";
}

TEST (Programs, SwitchingToTheCurrentProgramAppliesNothing)
{
    Processor processor;
    processor.setCurrentProgram (3);
    // Stopping the timer keeps its callback from clearing edited, so the ASSERT below sees the
    // edit made by setPopulation.
    processor.stopTimer();

    processor.setPopulation (7);
    const auto changed = valuesOf (processor);
    ASSERT_TRUE (processor.edited);

    // Same index again: the values stay as edited, yet edited is cleared and the timer restarts.
    processor.setCurrentProgram (3);

    EXPECT_EQ (valuesOf (processor), changed);
    EXPECT_FALSE (processor.edited);
    EXPECT_TRUE (processor.isTimerRunning());

    // The editor's menu forces a reload this way.
    processor.currentProgram = -1;
    // With -1 stored, index 3 counts as a change, so the program is applied again and population
    // goes from 7 back to 60.
    processor.setCurrentProgram (3);
    EXPECT_EQ (processor.getPopulation(), 60);
}

TEST (Programs, SwitchingToTheCurrentProgramStillEmptiesTheReverb)
{
    // Each call builds its own seeded processor. Equality with a plain reverb clear and inequality
    // with no action show that the same-index switch still empties the reverb.
    const auto switched = blockAfter (Action::switchToCurrent);
    EXPECT_EQ (switched, blockAfter (Action::clearReverb)) << "the switch acts on the sound as a reverb clear alone";
    EXPECT_NE (switched, blockAfter (Action::none));
}

TEST (Programs, IndexWithoutAProgramOnlyMovesTheIndex)
{
    Processor processor;
    const auto before = valuesOf (processor);
    processor.programLoaded = false;

    // 32 is one past the last program.
    processor.setCurrentProgram (32);

    EXPECT_EQ (processor.currentProgram, 32);
    EXPECT_EQ (valuesOf (processor), before);
    EXPECT_FALSE (processor.programLoaded);
}

TEST (Programs, ReportedIndexIsAlwaysAProgramOrMinusOne)
{
    Processor processor;

    const struct
    {
        // stored is written straight into currentProgram, and reported is what getCurrentProgram
        // must answer. For example, 32 gives -1 and 31 gives 31; INT_MAX checks the range test at
        // the top of int.
        int stored, reported;
    } cases[] = { { 0, 0 }, { 31, 31 }, { 32, -1 }, { 40, -1 }, { -1, -1 }, { -7, -1 }, { INT_MAX, -1 } };

    for (const auto& c : cases)
    {
        processor.currentProgram = c.stored;
        EXPECT_EQ (processor.getCurrentProgram(), c.reported) << c.stored;
        EXPECT_EQ (processor.currentProgram, c.stored) << "the stored index itself is kept";
    }
}

TEST (Programs, RenameAppliesToTheCurrentProgram)
{
    Processor processor;
    processor.setCurrentProgram (3);

    // Index 7 is passed, but current program 3 takes the name while program 7 keeps "Choirish".
    processor.changeProgramName (7, "Renamed");

    EXPECT_EQ (processor.getCurrentName(), "Renamed");
    EXPECT_EQ (processor.getProgramName (3), "Renamed");
    EXPECT_EQ (processor.getProgramName (7), "Choirish");

    // Switching away and back loads program 3 from the bank again, so the rename must be in the
    // stored program and not only in the current name.
    processor.setCurrentProgram (4);
    processor.setCurrentProgram (3);
    EXPECT_EQ (processor.getCurrentName(), "Renamed") << "switching back loads the new name";

    // A new processor still shows the factory name.
    Processor fresh;
    EXPECT_EQ (fresh.getProgramName (3), "Hello Planet!") << "renames live in one instance only";
}

TEST (Programs, RenameWithoutAValidCurrentProgram)
{
    Processor processor;

    // After a declined menu pick the index is -1, and program 0 takes the name.
    processor.currentProgram = -1;
    // With no valid index, program 0 is the one renamed.
    processor.changeProgramName (5, "First");
    EXPECT_EQ (processor.getProgramName (0), "First");

    // A state that stored an index past the bank renames nothing in it.
    processor.currentProgram = 40;
    // With 40 stored, only the current name changes, and the loop below checks that no bank entry
    // does.
    processor.changeProgramName (5, "Loose");
    EXPECT_EQ (processor.getCurrentName(), "Loose");

    for (int i = 1; i < 32; ++i)
        EXPECT_EQ (processor.getProgramName (i), programNames[i]) << i;
}

TEST (Programs, ProgramRenamedToEmptyAppliesNoParameters)
{
    Processor processor;
    processor.setCurrentProgram (3);
    // After an empty rename, switching from 9 to 3 is expected to keep program 9's values while
    // taking the empty name and index 3.
    processor.changeProgramName (3, "");

    processor.setCurrentProgram (9);
    const auto program9 = valuesOf (processor);
    processor.setCurrentProgram (3);

    EXPECT_EQ (valuesOf (processor), program9);
    EXPECT_EQ (processor.getCurrentName(), "");
    EXPECT_EQ (processor.currentProgram, 3);
}

TEST (Programs, RenamingWhileAHostThreadSwitchesProgramsIsSafe)
{
    TollyvandrelAudioProcessor processor;
    std::atomic<bool> running { true };

    // The host thread keeps switching among programs 0 to 3, so each rename below lands on
    // whichever of them is current at that moment.
    std::thread host (
        [&]
        {
            for (int round = 0; running.load(); ++round)
            {
                processor.setCurrentProgram (round % 4);
                juce::ignoreUnused (processor.getProgramName (round % 4));
            }
        });

    for (int round = 0; round < 2000; ++round)
        processor.changeProgramName (round, "Renamed " + juce::String (round));

    running = false;
    host.join();

    // After the race, each of the first four names must still be readable and non-empty.
    for (int index = 0; index < 4; ++index)
        EXPECT_TRUE (processor.getProgramName (index).isNotEmpty());
}

TEST (Programs, EveryProgramAppliesAllItsValues)
{
    Processor processor;

    for (int index = 31; index >= 0; --index) // from the end, so that program 0 is a change too
    {
        processor.setCurrentProgram (index);
        // copyProgram gives the program's stored attributes. Each parameter must equal the
        // attribute under its paramID, cast to float, and currentName must match the name
        // attribute.
        const auto program = processor.presetBank->copyProgram (index);
        ASSERT_NE (program, nullptr);

        for (auto* parameter : processor.getParameters())
        {
            auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter);
            ASSERT_NE (withId, nullptr);
            EXPECT_EQ (parameter->getValue(), (float) program->getDoubleAttribute (withId->paramID))
                << index << " " << withId->paramID;
        }

        EXPECT_EQ (processor.getCurrentName(), program->getStringAttribute ("currentName"));
    }
}
