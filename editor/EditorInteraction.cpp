// What the editor's controls do, and the poll that keeps the window in step with the processor, whoever
// changed it: a control, the person display, the host or a program load.

#include "editor/PluginEditor.h"

#include "core/ParameterTable.h"
#include "core/PluginProcessor.h"
#include "editor/LabelNumber.h"
#include "editor/ParameterGestures.h"

namespace
{
    const juce::String populationId { "parPopulation" };
    const juce::String personSelectedId { "parPersonSelected" };

    constexpr int maximumPopulation = TollyvandrelAudioProcessor::numPersons;
    constexpr float clipLampStep = 0.25f;

    // The modes of randomiseParameterBox, whose item IDs are the mode plus one.
    constexpr int numRandomiseModes = 10;
} // namespace

void TollyvandrelAudioProcessorEditor::sliderValueChanged (juce::Slider* slider)
{
    // Nothing until the first poll has shown a person: the attachments notify while they are being made.
    if (lastPersonSelected < 0)
        return;

    // The sliders' own values: the bounds are kept in order whichever side of the pair the attachment has
    // reached. The moved bound's attachment carries it to its parameter when its notification arrives.
    if (slider == &randLowerSlider)
    {
        if (randLowerSlider.getValue() > randUpperSlider.getValue())
            randUpperSlider.setValue (randLowerSlider.getValue(), juce::sendNotificationAsync);
    }
    else if (slider == &randUpperSlider)
    {
        if (randUpperSlider.getValue() < randLowerSlider.getValue())
            randLowerSlider.setValue (randUpperSlider.getValue(), juce::sendNotificationAsync);
    }

    if (! juce::isPositiveAndBelow (lastPersonSelected, personKnobs.size()))
        return;

    auto& group = *personKnobs[lastPersonSelected];

    for (int slot = 0; slot < PersonKnobGroup::numKnobs; ++slot)
    {
        if (slider != &group.knobs[slot])
            continue;

        // The display places the person by the two parameters the processor names for the current axis.
        juce::String xSuffix, ySuffix;
        audioProcessor.getAxisParameterIds (xSuffix, ySuffix);
        const juce::String suffix { ParameterTable::personRows[(size_t) slot].suffix };

        if (suffix != xSuffix && suffix != ySuffix)
            return;

        auto* parameter =
            audioProcessor.valueTreeState.getParameter (ParameterTable::personParameterId (lastPersonSelected, slot));
        layOutDisplayWhenSettled (parameter == nullptr ||
                                  parameter->convertFrom0to1 (parameter->getValue()) == (float) slider->getValue());
        return;
    }
}

void TollyvandrelAudioProcessorEditor::comboBoxChanged (juce::ComboBox* box)
{
    // The randomise choice is read when randomise is clicked.
    if (box == &axisBox)
        layOutDisplayWhenSettled (axisBox.getSelectedItemIndex() == audioProcessor.getAxis());
}

void TollyvandrelAudioProcessorEditor::layOutDisplayWhenSettled (bool parameterHoldsNewValue)
{
    if (parameterHoldsNewValue)
    {
        deferredDisplayLayout.cancelPendingUpdate();

        if (panel != nullptr)
            panel->resized();
    }
    else
    {
        deferredDisplayLayout.triggerAsyncUpdate();
    }
}

void TollyvandrelAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    auto& tree = audioProcessor.valueTreeState;
    const int population = audioProcessor.getPopulation();

    if (button == &nextPersonButton || button == &previousPersonButton)
    {
        // Without a person there is nothing to step to.
        if (population < 1)
            return;

        int person = (lastPersonSelected + 1) % population;

        if (button == &previousPersonButton)
            person = lastPersonSelected > 0 ? lastPersonSelected - 1 : lastPersonSelected + population - 1;

        const ParameterGestures gestures (tree, { personSelectedId });
        audioProcessor.setPersonSelected (person);
    }
    else if (button == &addPersonButton)
    {
        {
            const ParameterGestures gestures (tree, { populationId });
            audioProcessor.setPopulation (population < maximumPopulation ? population + 1 : population);
        }

        resized();
        panel->resized();
    }
    else if (button == &removePersonButton)
    {
        const int n = population >= 2 ? population - 1 : population;
        const int s = audioProcessor.getPersonSelected();

        {
            // The selection first, so that it never lies outside the population.
            const ParameterGestures gestures (tree, { personSelectedId, populationId });
            audioProcessor.setPersonSelected (s < n ? s : n - 1);
            audioProcessor.setPopulation (n);
        }

        resized();
        panel->resized();
    }
    else if (button == &randomiseButton)
    {
        // No item chosen (or a text of its own in the box) names no parameter: nothing is drawn.
        const int mode = randomiseParameterBox.getSelectedId() - 1;

        if (! juce::isPositiveAndBelow (mode, numRandomiseModes))
            return;

        const bool allPersons = randomiseScopeButton.getToggleState();

        {
            const ParameterGestures gestures (tree, audioProcessor.getRandomisedParameterIds (allPersons, mode));
            audioProcessor.randomisePersons (allPersons, mode);
        }

        panel->resized();
    }
    else if (button == &previousProgramButton)
    {
        // Read before the question, which runs a message loop of its own.
        int c = audioProcessor.currentProgram.load();

        if (c < 1)
            c = audioProcessor.getNumPrograms();

        if (confirmProgramChange() != 0)
            changeProgram (c - 1);
    }
    else if (button == &nextProgramButton)
    {
        const int c = audioProcessor.currentProgram.load();
        const int n = audioProcessor.getNumPrograms();

        if (confirmProgramChange() != 0)
            changeProgram (c + 1 < n ? c + 1 : 0);
    }
    else if (button == &programButton)
    {
        showProgramMenu();
    }
}

void TollyvandrelAudioProcessorEditor::timerCallback()
{
    int s = audioProcessor.getPersonSelected();

    if (s != lastPersonSelected)
    {
        lastPersonSelected = s;
        panel->selectPerson (s);
        showPersonKnobs();
        resized();
        personSelectedLabel.setText (juce::String (s + 1), juce::dontSendNotification);
    }

    const int p = audioProcessor.getPopulation();

    if (p != lastPopulation)
    {
        lastPopulation = p;
        populationLabel.setText (juce::String (p), juce::dontSendNotification);

        // The next tick shows the lowered selection.
        if (s >= p)
        {
            audioProcessor.setPersonSelected (p - 1);
            s = p - 1;
        }

        resized();
        panel->resized();
    }

    // The audio thread raises the level to 1 on a clip; the lamp stays lit for three ticks after the last one.
    // A clip that arrives while the level is lowered keeps its full level.
    float level = audioProcessor.clipLevel.load();

    if (level > 0.0f)
    {
        clipLed.setToggleState (true, juce::dontSendNotification);
        const float lowered = level - clipLampStep;

        if (audioProcessor.clipLevel.compare_exchange_strong (level, lowered) && lowered <= 0.0f)
            clipLed.setToggleState (false, juce::dontSendNotification);
    }

    if (audioProcessor.programLoaded.exchange (false))
    {
        resized();
        panel->resized();
        panel->selectPerson (s);
        programNameLabel.setText (audioProcessor.getCurrentName(), juce::dontSendNotification);
    }
}

void TollyvandrelAudioProcessorEditor::labelTextChanged (juce::Label* label)
{
    audioProcessor.edited = true;
    auto& tree = audioProcessor.valueTreeState;

    if (label == &personSelectedLabel)
    {
        const int n = readLabelNumber (label->getText());
        const int p = audioProcessor.getPopulation();
        int selection = n - 1;

        if (n > p)
        {
            label->setText (juce::String (p), juce::dontSendNotification);
            selection = p - 1;
        }
        else if (n <= 0)
        {
            label->setText ("1", juce::dontSendNotification);
            selection = 0;
        }

        // With no person the selection is -1, which the parameter's range brings to 0.
        const ParameterGestures gestures (tree, { personSelectedId });
        audioProcessor.setPersonSelected (selection);
    }
    else if (label == &populationLabel)
    {
        const int count = juce::jlimit (1, maximumPopulation, readLabelNumber (label->getText()));
        label->setText (juce::String (count), juce::dontSendNotification);

        const ParameterGestures gestures (tree, { populationId });
        audioProcessor.setPopulation (count);
    }
    else if (label == &programNameLabel)
    {
        audioProcessor.changeProgramName (audioProcessor.currentProgram.load(), label->getText());
    }
}
