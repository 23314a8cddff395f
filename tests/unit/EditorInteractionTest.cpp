// What the editor's knobs, buttons, labels and boxes do to the processor, and how its poll follows the
// processor. The poll is driven by hand: the editor's own timer is stopped.

#include "core/ParameterTable.h"
#include "editor/EditorLayout.h"
#include "editor/LabelNumber.h"
#include "support/DisplayFixtures.h"
#include "support/EditorTestUtilities.h"
#include "support/HostRecorder.h"
#include "support/ProcessorTestUtilities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <vector>

using namespace testing_utilities;

namespace
{
    // Thirty decimal digits, far beyond INT_MAX, so readLabelNumber saturates them and the label
    // handlers then clamp the result to their own limits. With a leading minus sign the same text
    // saturates to INT_MIN.
    const juce::String thirtyDigits { "123456789012345678901234567890" };

    // Each test gets a fresh processor and a hosted editor on it, so no state carries from one
    // test into the next.
    class EditorInteraction : public ::testing::Test
    {
    protected:
        // With the timer stopped, only poll() moves the editor's view of the processor. The
        // dispatch loop in settle() then cannot run extra ticks that would upset counts such as
        // the clip lamp's three.
        EditorInteraction() { editor->stopTimer(); }

        // One poll is one run of the editor's timer callback, which brings the controls up to date
        // with the processor.
        void poll() { editor->timerCallback(); }

        // Asynchronous notifications: the attachments' control updates, the bounds' moves, deferred layouts.
        static void settle() { juce::MessageManager::getInstance()->runDispatchLoopUntil (30); }

        // Calls the editor's button handler directly, as a click would, without going through the
        // button's mouse handling.
        void click (juce::Button& button) { editor->buttonClicked (&button); }

        // Leaves the editor showing the given population and selection; the person number is
        // zero-based.
        void showPerson (int population, int person)
        {
            processor.setPopulation (population);
            processor.setPersonSelected (person);
            // Two ticks are needed. When the population change lowers the selection, the first
            // tick shows the population and only the second shows the selection, as
            // PollFollowsSelectionAndPopulation checks.
            poll();
            poll();
        }

        // Reads the parameter's current value through the shared test utilities.
        float value (const juce::String& id) { return parameterValue (processor, id); }

        // The display panel's marker for a zero-based person index.
        Zombie& marker (int person) { return *editor->panel->zombies[person]; }

        // Where the display puts a person's marker centre for a pair of normalised values.
        juce::Point<float> placeOf (float x, float y)
        {
            // The panel's own size is used, so the place is in panel coordinates, the same ones
            // the marker bounds are compared in.
            const auto& panel = *editor->panel;
            // y is flipped because screen y grows downward: a value of 1 lands on the top edge and
            // 0 on the bottom. For example, y = 0.25 on a panel 200 high gives 150.
            return { x * (float) panel.getWidth(), (1.0f - y) * (float) panel.getHeight() };
        }

        // Marker bounds are whole pixels, so their centre can differ from the float place by
        // rounding; a tolerance of one pixel on each axis absorbs that.
        static bool near (juce::Point<int> centre, juce::Point<float> expected)
        {
            return std::abs ((float) centre.x - expected.x) <= 1.0f && std::abs ((float) centre.y - expected.y) <= 1.0f;
        }

        TollyvandrelAudioProcessor processor; // factory program 0: 50 persons, person 2 selected, axis 0
        HostedEditor editor { processor };
    };

} // namespace

// readLabelNumber skips leading spaces, accepts one sign, reads digits up to the first non-digit
// and gives 0 when no digit follows. Values past the int range saturate instead of wrapping:
// "2147483648" is INT_MAX + 1 and comes back as INT_MAX.
TEST (LabelNumber, ReadsTheLeadingNumberAndSaturates)
{
    struct Case
    {
        const char* text;
        int number;
    };

    // Each case pairs a label text with the number read from it; leading zeros, trailing letters,
    // a lone sign and an empty text are included.
    const Case cases[] = {
        { "75", 75 },
        { "0", 0 },
        { "-3", -3 },
        { "abc", 0 },
        { "12ab", 12 },
        { "  42", 42 },
        { "+8", 8 },
        { "1 2", 1 },
        { "", 0 },
        { "-", 0 },
        { "2147483647", INT_MAX },
        { "2147483648", INT_MAX },
        { "-2147483648", INT_MIN },
        { "-2147483649", INT_MIN },
        { "123456789012345678901234567890", INT_MAX },
        { "-123456789012345678901234567890", INT_MIN },
        { "000000000000000000000000000007", 7 },
    };

    // The text is printed in quotes so a failure on the empty string is still readable.
    for (const auto& c : cases)
        EXPECT_EQ (readLabelNumber (c.text), c.number) << '"' << c.text << '"';
}

// Factory program 0 has 50 persons with person 2 selected. The first tick must therefore show the
// one-based label "3", markers 0 to 49 and no marker 50.
TEST_F (EditorInteraction, FirstPollShowsTheSelectedPersonAndThePopulation)
{
    poll();

    EXPECT_EQ (editor->lastPersonSelected, 2);
    EXPECT_EQ (editor->lastPopulation, 50);
    EXPECT_EQ (editor->personSelectedLabel.getText(), "3");
    EXPECT_EQ (editor->populationLabel.getText(), "50");
    EXPECT_TRUE (marker (2).selected);
    EXPECT_TRUE (marker (49).isVisible());
    EXPECT_FALSE (marker (50).isVisible());

    // The design space is 1024 wide, so the knobs must sit at their design bounds times this
    // factor; at the default width of 681 the factor is about 0.665.
    const float scale = (float) editor->getWidth() / 1024.0f;

    // Of all knob groups only the selected person's is visible, and all of its slots are.
    for (int i = 0; i < editor->personKnobs.size(); ++i)
        for (int slot = 0; slot < PersonKnobGroup::numKnobs; ++slot)
            ASSERT_EQ (editor->personKnobs[i]->knobs[slot].isVisible(), i == 2) << i << " " << slot;

    for (int slot = 0; slot < PersonKnobGroup::numKnobs; ++slot)
        EXPECT_EQ (editor->personKnobs[2]->knobs[slot].getBounds(), EditorLayout::personKnobs[slot].scaled (scale));
}

TEST_F (EditorInteraction, PollFollowsSelectionAndPopulation)
{
    poll();
    // The processor changes between ticks; the editor only sees the change on the next poll.
    processor.setPersonSelected (7);
    poll();

    EXPECT_EQ (editor->personSelectedLabel.getText(), "8");
    EXPECT_TRUE (editor->personKnobs[7]->knobs[0].isVisible());
    EXPECT_FALSE (editor->personKnobs[2]->knobs[0].isVisible());
    EXPECT_TRUE (marker (7).selected);
    EXPECT_FALSE (marker (2).selected);

    // A population below the selection lowers the selection; the next tick shows it.
    processor.setPopulation (5);
    poll();

    EXPECT_EQ (editor->populationLabel.getText(), "5");
    // The processor clamps the selection to the last person, index 4, at once. The label still
    // reads "8" because the selection change is shown one tick after the population.
    EXPECT_EQ (processor.getPersonSelected(), 4);
    EXPECT_EQ (editor->personSelectedLabel.getText(), "8");
    // Markers 0 to 4 are shown for five persons; marker 5 onward is hidden.
    EXPECT_TRUE (marker (4).isVisible());
    EXPECT_FALSE (marker (5).isVisible());

    poll();
    EXPECT_EQ (editor->lastPersonSelected, 4);
    EXPECT_EQ (editor->personSelectedLabel.getText(), "5");
    // Slot 7 is the last of the eight knobs, so the whole group of person 4 is shown.
    EXPECT_TRUE (editor->personKnobs[4]->knobs[7].isVisible());
    EXPECT_TRUE (marker (4).selected);

    // No person at all: nothing to select, every marker hidden.
    processor.setPopulation (0);
    poll();
    // Two ticks again, so both the population and the lowered selection are on screen.
    poll();
    EXPECT_EQ (editor->populationLabel.getText(), "0");
    EXPECT_EQ (processor.getPersonSelected(), 0);
    // With no persons even marker 0 is hidden, and the selection rests at 0.
    EXPECT_FALSE (marker (0).isVisible());
}

// Each tick lowers clipLevel by 0.25 and the lamp shows whether anything is left. From 1.0 the
// ticks leave 0.75, 0.5 and 0.25 with the lamp lit, then 0 with it dark.
TEST_F (EditorInteraction, ClipLampStaysLitForThreeTicksAfterTheLastClip)
{
    poll();
    ASSERT_FALSE (editor->clipLed.getToggleState());

    // One tick, returning the lamp state together with the level the tick left behind.
    auto tick = [this]
    {
        poll();
        return std::make_pair (editor->clipLed.getToggleState(), processor.clipLevel.load());
    };

    // Written directly, as the audio side would on clipping.
    processor.clipLevel = 1.0f;
    EXPECT_EQ (tick(), std::make_pair (true, 0.75f));
    EXPECT_EQ (tick(), std::make_pair (true, 0.5f));
    EXPECT_EQ (tick(), std::make_pair (true, 0.25f));
    EXPECT_EQ (tick(), std::make_pair (false, 0.0f));
    // At zero the level stays at zero rather than going negative.
    EXPECT_EQ (tick(), std::make_pair (false, 0.0f));

    // Clipping that goes on keeps it lit.
    processor.clipLevel = 1.0f;
    tick();
    tick();
    // A fresh clip sets the level back to 1.0, so the countdown restarts from 0.75 however far it
    // had got.
    processor.clipLevel = 1.0f;
    EXPECT_EQ (tick(), std::make_pair (true, 0.75f));
}

// setCurrentProgram raises programLoaded. The next tick clears it and redraws the name, the
// markers, the selection and the marker places from the new program.
TEST_F (EditorInteraction, PollRefreshesAfterAProgramLoad)
{
    poll();
    processor.setCurrentProgram (5);
    ASSERT_TRUE (processor.programLoaded.load());
    const int population = processor.getPopulation();
    const int selected = processor.getPersonSelected();
    // Program 5 must differ from program 0 in population, or the marker checks below could pass
    // without any refresh.
    ASSERT_NE (population, 50);

    poll();

    EXPECT_FALSE (processor.programLoaded.load());
    EXPECT_EQ (editor->programNameLabel.getText(), processor.getProgramName (5));
    EXPECT_TRUE (marker (population - 1).isVisible());
    EXPECT_FALSE (marker (population).isVisible());
    EXPECT_TRUE (marker (selected).selected);

    const auto position = processor.getPersonPosition (selected);
    // The selected marker sits, within a pixel, where its stored position maps on the panel.
    EXPECT_TRUE (near (marker (selected).getBounds().getCentre(), placeOf (position.x, position.y)));
}

// Next after the last person goes to person 0, and previous before person 0 goes to the last; with
// one person both stay at 0.
TEST_F (EditorInteraction, PersonSteppingWrapsAtBothEnds)
{
    struct Case
    {
        int population, shown;
        bool next;
        int selected;
    };

    const Case cases[] = {
        { 5, 4, true, 0 },  { 5, 0, false, 4 }, { 5, 2, true, 3 },
        { 5, 2, false, 1 }, { 1, 0, true, 0 },  { 1, 0, false, 0 },
    };

    for (const auto& c : cases)
    {
        // Each case starts from its own population and shown person, so the cases do not depend on
        // their order.
        showPerson (c.population, c.shown);
        click (c.next ? editor->nextPersonButton : editor->previousPersonButton);
        EXPECT_EQ (processor.getPersonSelected(), c.selected)
            << c.population << " " << c.shown << (c.next ? " next" : " previous");
    }

    // The step starts from the person shown, not from a selection the poll has not shown yet.
    showPerson (5, 2);
    processor.setPersonSelected (4);
    click (editor->nextPersonButton);
    // Stepping from the shown person 2 gives 3; stepping from the processor's unshown 4 would have
    // wrapped to 0.
    EXPECT_EQ (processor.getPersonSelected(), 3);
}

// With population 0 the person buttons neither change the selection nor send the host anything.
TEST_F (EditorInteraction, PersonSteppingWithoutPersonsDoesNothing)
{
    showPerson (0, 0);
    // The recorder is attached after setup, so it sees only what the clicks send.
    HostRecorder host (processor);

    click (editor->nextPersonButton);
    click (editor->previousPersonButton);

    EXPECT_TRUE (host.events.empty());
    EXPECT_EQ (processor.getPersonSelected(), 0);
}

// The population stays within 1 to 60: add at 60 and remove at 1 leave it as it is. Removal also
// pulls a selection lying past the population back inside; with population 1 and selection 3, the
// selection ends at 0.
TEST_F (EditorInteraction, AddAndRemoveStopAtTheirLimits)
{
    struct Case
    {
        int population, selected;
        bool add;
        int newPopulation, newSelected;
    };

    const Case cases[] = {
        { 59, 3, true, 60, 3 }, { 60, 3, true, 60, 3 }, { 5, 1, false, 4, 1 },
        { 1, 3, false, 1, 0 },  { 1, 0, false, 1, 0 },
    };

    for (const auto& c : cases)
    {
        showPerson (c.population, c.selected);
        processor.setPersonSelected (c.selected); // beyond the population where the case says so
        // The click alone must update both the processor and the display; no poll follows.
        click (c.add ? editor->addPersonButton : editor->removePersonButton);

        EXPECT_EQ (processor.getPopulation(), c.newPopulation) << c.population << (c.add ? " add" : " remove");
        EXPECT_EQ (processor.getPersonSelected(), c.newSelected) << c.population << (c.add ? " add" : " remove");

        // The display shows the new population at once, without waiting for the poll.
        EXPECT_TRUE (marker (c.newPopulation - 1).isVisible());

        // At the 60-person limit the check one past the last marker is skipped.
        if (c.newPopulation < 60)
        {
            EXPECT_FALSE (marker (c.newPopulation).isVisible());
        }
    }
}

// Removing person 4 of 5 while it is selected must first move the selection to 3 and only then
// lower the population to 4. That way the host never sees a selection beyond the population.
TEST_F (EditorInteraction, RemovingWhileTheLastPersonIsSelectedMovesTheSelectionFirst)
{
    showPerson (5, 4);
    HostRecorder host (processor);

    click (editor->removePersonButton);

    const std::vector<juce::String> order { "parPersonSelected", "parPopulation" };
    EXPECT_EQ (host.changedIds(), order);
    EXPECT_EQ (processor.getPersonSelected(), 3);
    EXPECT_EQ (processor.getPopulation(), 4);
}

// Item 9 draws only the pan slot, item 1 all eight slots and item 2 slots 0 to 6, while item 0 and
// the out-of-list 11 draw nothing. The scope toggle chooses every person of the population or just
// the selected one.
TEST_F (EditorInteraction, RandomiseDrawsTheChosenParametersOfTheChosenPersons)
{
    struct Case
    {
        bool everybody;
        int itemId;
        std::vector<int> slots;
    };

    const Case cases[] = {
        { true, 9, { ParameterTable::pan } },
        { false, 1, { 0, 1, 2, 3, 4, 5, 6, 7 } },
        { true, 2, { 0, 1, 2, 3, 4, 5, 6 } },
        { true, 0, {} },  // no item chosen
        { true, 11, {} }, // beyond the list
    };

    for (const auto& c : cases)
    {
        // Persons 3 and 4 lie past the population of 3 and are filled too, to prove they are left
        // alone.
        for (int person = 0; person < 5; ++person)
            for (int slot = 0; slot < ParameterTable::parametersPerPerson; ++slot)
                setParameter (processor, ParameterTable::personParameterId (person, slot), 0.75f);

        // Equal bounds: every drawn parameter takes exactly that value.
        setParameter (processor, "parRandLower", 0.25f);
        setParameter (processor, "parRandUpper", 0.25f);
        showPerson (3, 1);
        // dontSendNotification sets the controls without running their handlers, so only the
        // randomise click acts.
        editor->randomiseScopeButton.setToggleState (c.everybody, juce::dontSendNotification);
        editor->randomiseParameterBox.setSelectedId (c.itemId, juce::dontSendNotification);
        HostRecorder host (processor);

        click (editor->randomiseButton);

        for (int person = 0; person < 5; ++person)
        {
            // With a population of 3, everybody means persons 0 to 2; otherwise only the selected
            // person 1 is chosen.
            const bool chosen = c.everybody ? person < 3 : person == 1;

            for (int slot = 0; slot < ParameterTable::parametersPerPerson; ++slot)
            {
                // A slot is drawn only for a chosen person and only if the case lists it; every
                // other value must still be 0.75.
                const bool drawn = chosen && std::find (c.slots.begin(), c.slots.end(), slot) != c.slots.end();
                EXPECT_EQ (value (ParameterTable::personParameterId (person, slot)), drawn ? 0.25f : 0.75f)
                    << "item " << c.itemId << " person " << person << " slot " << slot;
            }
        }

        // Every change the randomise makes must fall inside a begin/end gesture.
        EXPECT_EQ (host.changesOutsideGestures(), std::vector<juce::String>()) << "item " << c.itemId;
    }
}

// Programs wrap over 0 to 31, and a current program of -1 steps to 0 going forward and to 31 going
// back. Each time the host is told of exactly one program change.
TEST_F (EditorInteraction, ProgramSteppingWrapsAndTellsTheHost)
{
    struct Case
    {
        int current;
        bool next;
        int program;
    };

    const Case cases[] = { { 0, true, 1 },    { 0, false, 31 }, { 31, true, 0 },
                           { -1, false, 31 }, { -1, true, 0 },  { 5, false, 4 } };

    for (const auto& c : cases)
    {
        // The fields are set directly, without loading a program, so only the click's effect is
        // measured.
        processor.currentProgram = c.current;
        // Cleared so the step goes ahead without the question that
        // DecliningTheQuestionLeavesTheProgramAndItsEdits answers.
        processor.edited = false;
        HostRecorder host (processor);

        click (c.next ? editor->nextProgramButton : editor->previousProgramButton);

        EXPECT_EQ (processor.currentProgram.load(), c.program) << c.current << (c.next ? " next" : " previous");
        EXPECT_EQ (processor.getCurrentName(), processor.getProgramName (c.program));
        // A freshly loaded program carries no edits.
        EXPECT_FALSE (processor.edited.load());
        EXPECT_EQ (host.programChanges, std::vector<int> { c.program });
    }
}

// With edits pending, each program step asks first. A 0 from the question stops the step, leaving
// the program, its values and the host untouched.
TEST_F (EditorInteraction, DecliningTheQuestionLeavesTheProgramAndItsEdits)
{
    int asked = 0;
    // Stands in for the editor's question, counting each call and answering 0.
    editor->askProgramChange = [&asked]
    {
        ++asked;
        return 0;
    };

    // Any parameter change marks the current program as edited, which is what makes the steps ask.
    setParameter (processor, "parGlobalWet", 0.125f);
    ASSERT_TRUE (processor.edited.load());
    // Snapshot of every parameter value, compared after both declined steps.
    const auto before = parameterValues (processor);
    HostRecorder host (processor);

    click (editor->nextProgramButton);
    click (editor->previousProgramButton);

    EXPECT_EQ (asked, 2);
    EXPECT_EQ (processor.currentProgram.load(), 0);
    EXPECT_TRUE (processor.edited.load());
    EXPECT_EQ (parameterValues (processor), before);
    EXPECT_TRUE (host.events.empty());
    EXPECT_TRUE (host.programChanges.empty());
}

// The typed population is read with readLabelNumber, clamped to 1 to 60 and applied, and the label
// is rewritten to the applied value. So "12ab" shows "12" and thirty digits show "60".
TEST_F (EditorInteraction, PopulationLabelIsClampedAndRewritten)
{
    struct Case
    {
        juce::String text, shown;
        int population;
    };

    const Case cases[] = {
        { "75", "60", 60 },
        { "0", "1", 1 },
        { "-3", "1", 1 },
        { "abc", "1", 1 },
        { "12ab", "12", 12 },
        { " 7", "7", 7 },
        { "60", "60", 60 },
        { thirtyDigits, "60", 60 },
        { "-" + thirtyDigits, "1", 1 },
    };

    // One tick first, so the label holds the processor's population before the typed texts replace
    // it.
    poll();

    for (const auto& c : cases)
    {
        processor.edited = false;
        // sendNotificationSync runs the label's change handler before setText returns, so the
        // results can be checked at once.
        editor->populationLabel.setText (c.text, juce::sendNotificationSync);

        EXPECT_EQ (editor->populationLabel.getText(), c.shown) << c.text;
        EXPECT_EQ (processor.getPopulation(), c.population) << c.text;
        // Every entry marks the program edited, even one that leaves the population as it was.
        EXPECT_TRUE (processor.edited.load()) << c.text;
    }
}

// The label is one-based: the read number is clamped to 1 to the population and the selection set
// one below it. The text is rewritten only when clamping changed the number, so "2x" stays as
// typed while "9" becomes "5". With no persons the label shows "0" and the selection is 0.
TEST_F (EditorInteraction, SelectedPersonLabelIsClampedToThePopulation)
{
    struct Case
    {
        int population;
        juce::String text, shown;
        int selected;
    };

    const Case cases[] = {
        { 5, "9", "5", 4 },   { 5, "0", "1", 0 },   { 5, "3", "3", 2 },          { 5, "-3", "1", 0 },
        { 5, "abc", "1", 0 }, { 5, "2x", "2x", 1 }, { 5, thirtyDigits, "5", 4 }, { 0, "2", "0", 0 },
    };

    for (const auto& c : cases)
    {
        showPerson (c.population, 0);
        // Every case's expected selection differs from 3, so each check shows a change made by the
        // label.
        processor.setPersonSelected (3);
        processor.edited = false;
        editor->personSelectedLabel.setText (c.text, juce::sendNotificationSync);

        EXPECT_EQ (editor->personSelectedLabel.getText(), c.shown) << c.population << " " << c.text;
        EXPECT_EQ (processor.getPersonSelected(), c.selected) << c.population << " " << c.text;
        EXPECT_TRUE (processor.edited.load());
    }
}

// Renaming touches only the current program's name, here program 3, and marks it edited.
TEST_F (EditorInteraction, ProgramNameLabelRenamesTheCurrentProgram)
{
    processor.setCurrentProgram (3);
    processor.edited = false;

    editor->programNameLabel.setText ("Small Choir", juce::sendNotificationSync);

    EXPECT_EQ (processor.getProgramName (3), "Small Choir");
    EXPECT_EQ (processor.getCurrentName(), "Small Choir");
    EXPECT_NE (processor.getProgramName (0), "Small Choir");
    EXPECT_TRUE (processor.edited.load());
}

// The bounds keep lower at or below upper: a lower bound moved above the upper drags the upper up
// to it, and an upper moved below the lower drags the lower down. This holds whether a slider or
// the host moved the bound.
TEST_F (EditorInteraction, RandBoundsStayInOrder)
{
    poll();
    setParameter (processor, "parRandLower", 0.2f);
    setParameter (processor, "parRandUpper", 0.6f);
    // Waits for the attachments to carry the host values into the sliders before the sliders are
    // moved.
    settle();

    editor->randLowerSlider.setValue (0.8, juce::sendNotificationSync);
    settle();
    // The other slider follows too, not just its parameter.
    EXPECT_FLOAT_EQ ((float) editor->randUpperSlider.getValue(), 0.8f);
    EXPECT_FLOAT_EQ (value ("parRandUpper"), 0.8f);
    EXPECT_FLOAT_EQ (value ("parRandLower"), 0.8f);

    editor->randUpperSlider.setValue (0.1, juce::sendNotificationSync);
    settle();
    EXPECT_FLOAT_EQ ((float) editor->randLowerSlider.getValue(), 0.1f);
    EXPECT_FLOAT_EQ (value ("parRandLower"), 0.1f);
    EXPECT_FLOAT_EQ (value ("parRandUpper"), 0.1f);

    // A host moving a bound past the other is followed the same way.
    setParameter (processor, "parRandLower", 0.5f);
    settle();
    EXPECT_FLOAT_EQ (value ("parRandUpper"), 0.5f);
}

// On axis 0 a marker's x is its pan and its y its pitch shift; on axis 2, x becomes delay time
// while y stays pitch shift. Only changes to the shown parameters move a marker.
TEST_F (EditorInteraction, DisplayFollowsTheShownKnobsAndTheAxisByTheirNewValues)
{
    poll();
    auto& person = *editor->personKnobs[2];
    auto centre = [this] { return marker (2).getBounds().getCentre(); };
    auto pitch = [this] { return value ("P2_parPitchShift"); };

    // Turned by the user, the knob tells the editor before its attachment writes the parameter.
    person.knobs[ParameterTable::pan].setValue (0.1, juce::sendNotificationSync);
    settle();
    // The marker uses the new pan of 0.1, not the old parameter value the attachment had not yet
    // written.
    EXPECT_TRUE (near (centre(), placeOf (0.1f, pitch()))) << centre().toString();

    // Moved by the host, the knob follows a parameter that already holds the value.
    setParameter (processor, "P2_parPan", 0.9f);
    settle();
    EXPECT_TRUE (near (centre(), placeOf (0.9f, pitch()))) << centre().toString();

    person.knobs[ParameterTable::pitchShift].setValue (0.2, juce::sendNotificationSync);
    settle();
    EXPECT_TRUE (near (centre(), placeOf (0.9f, 0.2f))) << centre().toString();

    // A knob the display does not show lays nothing out.
    const juce::Rectangle<int> parked (1, 2, 3, 4);
    // Parked at arbitrary bounds, so any relayout from the gain or delay knob would show.
    marker (2).setBounds (parked);
    person.knobs[ParameterTable::gain].setValue (0.05, juce::sendNotificationSync);
    person.knobs[ParameterTable::delayTime].setValue (0.3, juce::sendNotificationSync);
    settle();
    EXPECT_EQ (marker (2).getBounds(), parked);

    // Axis 2: delay across, shift up. Every marker moves.
    editor->axisBox.setSelectedId (3, juce::sendNotificationSync);
    settle();
    EXPECT_EQ (processor.getAxis(), 2);
    EXPECT_TRUE (near (centre(), placeOf (0.3f, 0.2f))) << centre().toString();
    const auto other = processor.getPersonPosition (7);
    // Another person's marker moves too, to its own stored position.
    EXPECT_TRUE (near (marker (7).getBounds().getCentre(), placeOf (other.x, other.y)));

    // The delay knob is shown now; pan no longer is.
    person.knobs[ParameterTable::delayTime].setValue (0.6, juce::sendNotificationSync);
    settle();
    EXPECT_TRUE (near (centre(), placeOf (0.6f, 0.2f))) << centre().toString();
}

// Each user action must change at least one parameter, and every change must fall inside a
// begin/end gesture.
TEST_F (EditorInteraction, HostRecordsEveryUserActionAsGestures)
{
    auto& panel = *editor->panel;

    const std::pair<const char*, std::function<void()>> actions[] = {
        { "add person", [this] { click (editor->addPersonButton); } },
        { "remove person", [this] { click (editor->removePersonButton); } },
        { "next person", [this] { click (editor->nextPersonButton); } },
        { "previous person", [this] { click (editor->previousPersonButton); } },
        { "randomise", [this] { click (editor->randomiseButton); } },
        { "population label", [this] { editor->populationLabel.setText ("7", juce::sendNotificationSync); } },
        { "person label", [this] { editor->personSelectedLabel.setText ("2", juce::sendNotificationSync); } },
        { "axis box", [this] { editor->axisBox.setSelectedId (2, juce::sendNotificationSync); } },
        { "drag a person",
          [this, &panel]
          {
              // The drag starts on the selected marker's centre and ends 40 right and 25 down,
              // with one step on the way.
              const auto from = marker (processor.getPersonSelected()).getBounds().getCentre().toFloat();
              const auto to = from + juce::Point<float> (40.0f, 25.0f);
              panel.mouseDown (leftButtonEvent (panel, from, from));
              panel.mouseDrag (leftButtonEvent (panel, from, from + juce::Point<float> (10.0f, 5.0f)));
              panel.mouseDrag (leftButtonEvent (panel, from, to));
              panel.mouseUp (leftButtonEvent (panel, from, to));
          } },
    };

    for (const auto& [name, act] : actions)
    {
        // Population 10 with person 4 shown leaves room for each action: add and remove are both
        // within limits, and the steps do not wrap.
        showPerson (10, 4);
        // A new recorder per action, attached after setup, so each action is judged only on what
        // it sends.
        HostRecorder host (processor);

        act();

        EXPECT_FALSE (host.changedIds().empty()) << name;
        EXPECT_EQ (host.changesOutsideGestures(), std::vector<juce::String>()) << name;
    }
}
