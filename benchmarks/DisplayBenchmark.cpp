// The person display stays open for hours, in sessions with many instances: what a full paint of it costs,
// and what one animation tick of the selected marker costs (its timer callback and the repaint it causes).
// Every paint goes into an ARGB image, the backing image of a window on an X server with shared memory.
#include "core/ParameterTable.h"
#include "core/PluginProcessor.h"
#include "editor/Panel.h"
#include "editor/PluginEditor.h"
#include "tests/support/DisplayFixtures.h"

#include <benchmark/benchmark.h>

namespace
{
    constexpr int selectedPerson = 7;

    // Sixty persons at seeded places on the pan and frequency-shift axes, person 7 selected: crowded enough
    // that several neighbours of the selected marker fade.
    void showSixtyPersons (TollyvandrelAudioProcessor& processor)
    {
        auto set = [&] (const juce::String& id, float value)
        { processor.valueTreeState.getParameter (id)->setValueNotifyingHost (value); };

        juce::Random random (11);
        set ("parAxis", 0.0f);
        set ("parPopulation", 1.0f);
        processor.setPersonSelected (selectedPerson);

        for (int person = 0; person < TollyvandrelAudioProcessor::numPersons; ++person)
        {
            set (ParameterTable::personParameterId (person, ParameterTable::pan), random.nextFloat());
            set (ParameterTable::personParameterId (person, ParameterTable::pitchShift), random.nextFloat());
        }
    }

    // Paints a component as its window would, within an area; `root` sits at the canvas's origin.
    void paintArea (juce::Component& root, juce::Image& canvas, juce::Rectangle<int> area)
    {
        juce::Graphics g (canvas);
        g.reduceClipRegion (area);
        root.paintEntireComponent (g, true);
    }

    // One animation tick: the selected marker's timer callback, then painting what it asked to repaint. The
    // probe is the root's parent and collects those requests, as the window would. The root is the panel
    // itself, or the whole editor for the window's cases.
    void tick (Panel& panel, testing_utilities::RepaintProbe& probe, juce::Component& root, juce::Image& canvas)
    {
        panel.zombies.getUnchecked (selectedPerson)->timerCallback();

        for (const auto& area : probe.take())
            paintArea (root, canvas, area);
    }

    // The processor and the panel at the 1024-wide window's size, laid out and painted once, so that the
    // fade has settled and a further paint changes nothing.
    struct PanelScene
    {
        PanelScene()
        {
            showSixtyPersons (processor);
            probe.setBounds (0, 0, 1024, 712);
            probe.addAndMakeVisible (panel);
            panel.scale = 1.0f;
            panel.setBounds (0, 0, 556, 439);
            panel.selectPerson (selectedPerson);
            paintArea (panel, canvas, panel.getLocalBounds());
            probe.take();
        }

        ~PanelScene() { panel.zombies.getUnchecked (selectedPerson)->stopTimer(); }

        TollyvandrelAudioProcessor processor;
        testing_utilities::RepaintProbe probe;
        Panel panel { &processor };
        juce::Image canvas { juce::Image::ARGB, 556, 439, true };
    };
} // namespace

static void PanelFullPaint (benchmark::State& state)
{
    PanelScene scene;

    for (auto _ : state)
        paintArea (scene.panel, scene.canvas, scene.panel.getLocalBounds());

    // A paint in which nothing moved asks for nothing more.
    if (! scene.probe.take().empty())
        state.SkipWithError ("a full paint asked for further painting");
}
BENCHMARK (PanelFullPaint)->Unit (benchmark::kMicrosecond);

// The field and grid alone: what caching them could save at most.
static void PanelEmptyPaint (benchmark::State& state)
{
    PanelScene scene;
    scene.processor.setPopulation (0);
    scene.panel.resized();

    for (auto _ : state)
        paintArea (scene.panel, scene.canvas, scene.panel.getLocalBounds());
}
BENCHMARK (PanelEmptyPaint)->Unit (benchmark::kMicrosecond);

static void PanelAnimationTick (benchmark::State& state)
{
    PanelScene scene;

    for (auto _ : state)
        tick (scene.panel, scene.probe, scene.panel, scene.canvas);
}
BENCHMARK (PanelAnimationTick)->Unit (benchmark::kMicrosecond);

// The whole window at 1024 x 712 with the sixty persons shown: background, controls and the display.
struct EditorScene
{
    EditorScene()
    {
        showSixtyPersons (processor);
        processor.uiHeight = 712;
        editor = std::make_unique<TollyvandrelAudioProcessorEditor> (processor);
        editor->stopTimer();
        probe.setBounds (editor->getLocalBounds());
        probe.addAndMakeVisible (*editor);
        editor->panel->selectPerson (selectedPerson);
        paintArea (*editor, canvas, editor->getLocalBounds());
        probe.take();
    }

    ~EditorScene()
    {
        editor->panel->zombies.getUnchecked (selectedPerson)->stopTimer();
        processor.editorBeingDeleted (editor.get());
    }

    TollyvandrelAudioProcessor processor;
    testing_utilities::RepaintProbe probe;
    std::unique_ptr<TollyvandrelAudioProcessorEditor> editor;
    juce::Image canvas { juce::Image::ARGB, 1024, 712, true };
};

static void EditorFullPaint (benchmark::State& state)
{
    EditorScene scene;

    for (auto _ : state)
        paintArea (*scene.editor, scene.canvas, scene.editor->getLocalBounds());
}
BENCHMARK (EditorFullPaint)->Unit (benchmark::kMicrosecond);

// One tick as the window paints it: only the selected marker's bounds, through the editor's background.
static void EditorAnimationTick (benchmark::State& state)
{
    EditorScene scene;

    for (auto _ : state)
        tick (*scene.editor->panel, scene.probe, *scene.editor, scene.canvas);
}
BENCHMARK (EditorAnimationTick)->Unit (benchmark::kMicrosecond);
