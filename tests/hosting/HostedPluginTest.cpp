// Loads the built VST3 bundle through JUCE's VST3 hosting, as a host does, and checks what a host sees.
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "hosting/HostedInstance.h"
#include "support/AudioBufferChecks.h"
#include "support/X11Pointer.h"

using namespace testing_utilities;

namespace
{
    using hosting::bundle;
    using hosting::createInstance;
    using hosting::describePlugin;

    // Walks the processor's parameters in order and returns the first whose name, cut to 256
    // characters, equals the given name; it returns nullptr when none does, and each caller turns
    // that into a failed assertion.
    juce::AudioProcessorParameter* findParameter (juce::AudioProcessor& processor, const juce::String& name)
    {
        for (auto* parameter : processor.getParameters())
            if (parameter->getName (256) == name)
                return parameter;
        return nullptr;
    }

    // What one of the host's parameters hears: its changes, and whether each came inside a gesture.
    struct ParameterWatch : juce::AudioProcessorParameter::Listener
    {
        // Registers itself on construction and removes itself in the destructor, so a watch must
        // not outlive its parameter; the tests declare it after the instance so that it is
        // destroyed first.
        explicit ParameterWatch (juce::AudioProcessorParameter& p)
            : parameter (p)
        {
            parameter.addListener (this);
        }

        ~ParameterWatch() override { parameter.removeListener (this); }

        // A change counts as inside a gesture while at least one begun gesture has not yet ended;
        // the index and the new value are ignored.
        void parameterValueChanged (int, float) override { ++(openGestures > 0 ? changesInGesture : changesOutside); }

        // openGestures is a running balance, up on a begin and down on an end, so it is back at
        // zero only when every begin was matched by an end; gestures counts the begins alone.
        void parameterGestureChanged (int, bool starting) override
        {
            openGestures += starting ? 1 : -1;
            gestures += starting ? 1 : 0;
        }

        juce::AudioProcessorParameter& parameter;
        int openGestures = 0, gestures = 0, changesInGesture = 0, changesOutside = 0;
    };

    // The plug-in's editor inside the host's window, shown on the desktop: its own X window, found by its size.
    struct ShownEditor
    {
        // When createEditorIfNeeded returns null, the struct keeps no window and pluginWindow
        // stays zero; the tests check both before use.
        explicit ShownEditor (juce::AudioPluginInstance& instance)
            : window (instance.createEditorIfNeeded())
        {
            if (window == nullptr)
                return;

            window->addToDesktop (0);
            window->setVisible (true);
            // Runs the message loop for 300 ms so that the native window is created and mapped
            // before it is searched for.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (300);

            // pluginWindow stays zero when the editor has no peer, or when no window of the
            // editor's size is found from the peer's handle.
            if (auto* peer = window->getPeer())
                pluginWindow =
                    x11_pointer::findWindowOfSize ((unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle(),
                                                   window->getWidth(), window->getHeight());
        }

        // The centre of a control, from its bounds in the 1024 x 712 design space.
        juce::Point<int> centreOf (float x, float y, float w, float h) const
        {
            // Scales the design coordinates by the shown width over 1024, and the height uses the
            // same scale. For example, at 681 wide the next button (122, 666, 28, 28) scales to
            // (81, 443, 19, 19), whose centre is (90, 452).
            const float scale = (float) window->getWidth() / 1024.0f;
            const auto bounds = juce::Rectangle<int> (juce::roundToInt (x * scale), juce::roundToInt (y * scale),
                                                      juce::roundToInt (w * scale), juce::roundToInt (h * scale));
            return bounds.getCentre();
        }

        // Owns the editor, so the editor is deleted when the struct goes out of scope.
        std::unique_ptr<juce::AudioProcessorEditor> window;
        unsigned long pluginWindow = 0;
    };

    // Maps nextFloat's [0, 1) onto [-0.25, 0.25) for every sample of every channel; the fixed
    // seeds the tests pass make each run's noise the same.
    void fillNoise (juce::AudioBuffer<float>& buffer, juce::Random& random)
    {
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (channel, i, random.nextFloat() * 0.5f - 0.25f);
    }
} // namespace

TEST (HostedPlugin, FactoryDescribesTheIdentity)
{
    // Fails early, printing the path, when the bundle directory is absent, so a missing build
    // isn't reported as a wrong name.
    ASSERT_TRUE (bundle().isDirectory()) << bundle().getFullPathName();
    // describePlugin returns an empty description when the scan finds nothing, which makes each
    // field check below fail rather than crash.
    const auto description = describePlugin();

    EXPECT_EQ (description.name, "Tollyvandrel");
    EXPECT_EQ (description.manufacturerName, "Varnholt");
    EXPECT_EQ (description.version, "4.1.3");
    EXPECT_EQ (description.category, "Fx|Spatial");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.pluginFormatName, "VST3");

    // A scan describes the bundle from its moduleinfo.json, which carries no channel counts: an instance has them.
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    EXPECT_EQ (instance->getTotalNumInputChannels(), 2);
    EXPECT_EQ (instance->getTotalNumOutputChannels(), 2);
}

TEST (HostedPlugin, ParameterIdsAreTheHashesOfTheirNames)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);

    // Saved host projects refer to parameters by these numbers: the 31-bit hash of each ID string.
    auto hash = [] (const juce::String& id)
    {
        // Each character multiplies the running value by 31 and adds its code, wrapping modulo
        // 2^32, and the top bit is cleared at the end. For example, "ab" gives 97, then 31 * 97 +
        // 98 = 3105.
        juce::uint32 h = 0;
        for (auto c = id.getCharPointer(); ! c.isEmpty();)
            h = 31 * h + (juce::uint32) c.getAndAdvance();
        return (juce::int64) (h & 0x7fffffff);
    };

    // These two known values pin down the hash itself before it is used to check every parameter.
    EXPECT_EQ (hash ("parPopulation"), 263121614);
    EXPECT_EQ (hash ("P59_parGain"), 2065751413);

    // The ID strings, in parameter order, are the state element's attribute names after its first four.
    juce::MemoryBlock hostState;
    instance->getStateInformation (hostState);
    const auto hostXml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    ASSERT_NE (hostXml, nullptr);
    juce::MemoryBlock stream;
    ASSERT_TRUE (stream.fromBase64Encoding (hostXml->getChildByName ("IComponent")->getAllSubText()));
    // Skips the 16-byte envelope header and the 160-byte bank header that the envelope test below
    // lays out, landing on the chunk that getXmlFromBinary reads: "VC2!", the length, then the
    // text.
    const auto element = juce::AudioProcessor::getXmlFromBinary (static_cast<const char*> (stream.getData()) + 176,
                                                                 (int) stream.getSize() - 176);
    ASSERT_NE (element, nullptr);
    // There are four leading attributes plus one per plug-in parameter; the envelope test shows
    // the first three as uiHeight, currentProgram and currentName.
    ASSERT_EQ (element->getNumAttributes(), 4 + 496);
    EXPECT_EQ (element->getAttributeName (4), "parPopulation");

    for (int i = 0; i < 496; ++i)
    {
        // Only the first 496 parameters are checked, since bypass, program and the MIDI
        // controllers that follow have no attribute in this element.
        auto* parameter = dynamic_cast<juce::HostedAudioProcessorParameter*> (instance->getParameters()[i]);
        ASSERT_NE (parameter, nullptr);
        const auto id = element->getAttributeName (4 + i);
        // The host reports each ID as numeric text, read here as a 64-bit integer so it can be
        // compared with the hash.
        EXPECT_EQ (parameter->getParameterID().getLargeIntValue(), hash (id)) << id;
    }
}

TEST (HostedPlugin, AcceptsOnlyMatchingMonoOrStereoLayouts)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);

    // One input bus and one output bus, each with the given channel set.
    auto layoutOf = [] (juce::AudioChannelSet in, juce::AudioChannelSet out)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (in);
        layout.outputBuses.add (out);
        return layout;
    };

    using Set = juce::AudioChannelSet;
    // Matching mono or stereo pairs are accepted; mixed widths and the four-channel set are
    // refused.
    EXPECT_TRUE (instance->checkBusesLayoutSupported (layoutOf (Set::stereo(), Set::stereo())));
    EXPECT_TRUE (instance->checkBusesLayoutSupported (layoutOf (Set::mono(), Set::mono())));
    EXPECT_FALSE (instance->checkBusesLayoutSupported (layoutOf (Set::mono(), Set::stereo())));
    EXPECT_FALSE (instance->checkBusesLayoutSupported (layoutOf (Set::stereo(), Set::mono())));
    EXPECT_FALSE (instance->checkBusesLayoutSupported (layoutOf (Set::quadraphonic(), Set::quadraphonic())));
}

TEST (HostedPlugin, ExposesItsParametersThenBypassProgramAndMidiControllers)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    const auto& parameters = instance->getParameters();

    // 496 plug-in parameters, then bypass and program, then 16 channels of 130 controllers each:
    // 2578 in all.
    ASSERT_EQ (parameters.size(), 496 + 2 + 16 * 130);
    EXPECT_EQ (parameters[0]->getName (256), "Population");
    EXPECT_EQ (parameters[15]->getName (256), "Bass Cut");
    EXPECT_EQ (parameters[16]->getName (256), "P0_Pitch Shift");
    EXPECT_EQ (parameters[495]->getName (256), "P59_Gain");
    EXPECT_EQ (parameters[496]->getName (256), "Bypass");
    EXPECT_EQ (parameters[497]->getName (256), "Program");
    // Controller names give the channel, then the controller number, from 0|0 at index 498 to
    // 15|129 at the last index.
    EXPECT_EQ (parameters[498]->getName (256), "MIDI CC 0|0");
    EXPECT_EQ (parameters.getLast()->getName (256), "MIDI CC 15|129");
    // Compared by pointer: the host's bypass parameter must be the very object at index 496.
    EXPECT_EQ (instance->getBypassParameter(), parameters[496]);

    // The MIDI controllers come with the event input bus; there is no event output.
    EXPECT_TRUE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());
    // Both zero, so a host has no delay to compensate and no tail to render after the input stops.
    EXPECT_EQ (instance->getLatencySamples(), 0);
    EXPECT_EQ (instance->getTailLengthSeconds(), 0.0);
}

TEST (HostedPlugin, ListsTheFactoryPrograms)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);

    // There are 32 factory programs, and a fresh instance starts on the first.
    ASSERT_EQ (instance->getNumPrograms(), 32);
    EXPECT_EQ (instance->getCurrentProgram(), 0);
    EXPECT_EQ (instance->getProgramName (0), "Many Monks");
    EXPECT_EQ (instance->getProgramName (31), "Stir");
}

TEST (HostedPlugin, BypassPassesAudioThroughAndProcessingStaysFinite)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    // Buses are enabled and prepareToPlay is called before any processBlock, matching the
    // 2-channel, 512-sample buffer at 48 kHz below.
    instance->enableAllBuses();
    instance->prepareToPlay (48000.0, 512);

    juce::Random random (7);
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer (2, 512);

    // Twenty blocks of noise run the processing before bypass; each block must come out with no
    // NaN or infinity.
    for (int block = 0; block < 20; ++block)
    {
        fillNoise (buffer, random);
        instance->processBlock (buffer, midi);

        ASSERT_TRUE (allFinite (buffer));
    }

    auto* bypass = instance->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    // A normalised 1 turns bypass on, and the very next block must equal its input sample for
    // sample.
    bypass->setValueNotifyingHost (1.0f);

    fillNoise (buffer, random);
    // A copy of the input, kept to compare with the processed buffer.
    const juce::AudioBuffer<float> input (buffer);
    instance->processBlock (buffer, midi);

    EXPECT_TRUE (sameSamples (buffer, input));

    instance->releaseResources();
}

TEST (HostedPlugin, SwitchedOffPassesTheInputUnchangedAfterItsFade)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    instance->enableAllBuses();
    instance->prepareToPlay (48000.0, 512);

    // Looked up by name; setting it to 0 switches processing off, which starts a fade.
    auto* active = findParameter (*instance, "Plug-in Active");
    ASSERT_NE (active, nullptr);
    active->setValueNotifyingHost (0.0f);

    juce::Random random (11);
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer (2, 512);

    for (int block = 0; block < 30; ++block) // 320 ms, longer than the 250 ms fade
    {
        fillNoise (buffer, random);
        instance->processBlock (buffer, midi);
    }

    // Once the fade is over, one more block must pass through unchanged.
    fillNoise (buffer, random);
    const juce::AudioBuffer<float> input (buffer);
    instance->processBlock (buffer, midi);

    EXPECT_TRUE (sameSamples (buffer, input));
}

TEST (HostedPlugin, StateRestoresEveryParameterInAFreshInstance)
{
    auto source = createInstance();
    ASSERT_NE (source, nullptr);

    juce::Random random (3);
    // Only the plug-in's own 496 parameters get random normalised values, and seed 3 keeps them
    // the same from run to run.
    for (int index = 0; index < 496; ++index)
        source->getParameters()[index]->setValueNotifyingHost (random.nextFloat());

    juce::MemoryBlock state;
    source->getStateInformation (state);

    // A second, untouched instance receives the state, so a value can match only if the state
    // carried it.
    auto restored = createInstance();
    ASSERT_NE (restored, nullptr);
    restored->setStateInformation (state.getData(), (int) state.getSize());

    // Compared with ==, so each value must come back exactly.
    for (int index = 0; index < 496; ++index)
        EXPECT_EQ (restored->getParameters()[index]->getValue(), source->getParameters()[index]->getValue())
            << source->getParameters()[index]->getName (256);
}

TEST (HostedPlugin, StateTravelsInTheVst2CompatibleEnvelope)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);

    juce::MemoryBlock hostState;
    instance->getStateInformation (hostState);

    // JUCE's host keeps the component's stream as base64 text inside its own XML.
    const auto hostXml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    ASSERT_NE (hostXml, nullptr);
    auto* componentState = hostXml->getChildByName ("IComponent");
    ASSERT_NE (componentState, nullptr);
    juce::MemoryBlock stream;
    ASSERT_TRUE (stream.fromBase64Encoding (componentState->getAllSubText()));

    const auto* bytes = static_cast<const char*> (stream.getData());
    // Reads 4 bytes at an offset as a big-endian integer; fourChars reads a four-letter code the
    // same way, so both sides are compared in the same byte order.
    auto bigEndian = [bytes] (int offset) { return juce::ByteOrder::bigEndianInt (bytes + offset); };
    auto fourChars = [] (const char* text) { return juce::ByteOrder::bigEndianInt (text); };

    // Needs room for the 16-byte envelope header, the 160-byte bank header and 9 bytes of chunk
    // framing: 4 for "VC2!", 4 for the length and 1 for the terminating zero.
    ASSERT_GT (stream.getSize(), (size_t) (16 + 160 + 9));
    EXPECT_EQ (bigEndian (0), fourChars ("VstW"));
    EXPECT_EQ (bigEndian (4), 8u);  // header size
    EXPECT_EQ (bigEndian (8), 1u);  // version
    EXPECT_EQ (bigEndian (12), 0u); // not bypassed

    // The bank begins right after the 16-byte envelope header.
    const int bank = 16;
    EXPECT_EQ (bigEndian (bank), fourChars ("CcnK"));
    EXPECT_EQ (bigEndian (bank + 8), fourChars ("FBCh"));
    EXPECT_EQ (bigEndian (bank + 16), fourChars ("Tvdl"));
    EXPECT_EQ (bigEndian (bank + 20), 0x40103u);

    // The chunk starts 160 bytes into the bank with the packed state: "VC2!", the length, the one-line XML.
    const auto chunkSize = (int) bigEndian (bank + 156);
    const char* chunk = bytes + bank + 160;
    EXPECT_EQ (juce::String (chunk, 4), "VC2!");
    // Only the text length is stored little-endian, unlike the big-endian header fields around it.
    const auto textLength = (int) juce::ByteOrder::littleEndianInt (chunk + 4);
    // The 4 magic bytes, the 4 length bytes, the text and the terminating zero must all fit in the
    // chunk; 1000 bytes of text, for example, need a chunk of at least 1009.
    EXPECT_LE (textLength + 9, chunkSize);
    EXPECT_EQ (chunk[8 + textLength], 0);

    const juce::String text (chunk + 8, (size_t) textLength);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <TOLLYVANDREL_4.0 uiHeight=\"0\" "
                                  "currentProgram=\"0\" currentName=\"Many Monks\""));
    // The whole XML document must sit on a single line.
    EXPECT_FALSE (text.containsChar ('\n'));
}

TEST (HostedPlugin, EditorOpensResizesThroughTheHostAndCloses)
{
    // Skipped rather than failed where no display is available.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs a display (Xvfb)";

    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    ASSERT_TRUE (instance->hasEditor());

    // settle runs the message loop for 150 ms so that resizes and window changes are processed
    // before they are checked.
    auto settle = [] { juce::MessageManager::getInstance()->runDispatchLoopUntil (150); };
    // The host's view of the plug-in window: its size comes from the plug-in's view, its resizes go through
    // the view's size check and then its onSize.
    std::unique_ptr<juce::AudioProcessorEditor> window (instance->createEditorIfNeeded());
    ASSERT_NE (window, nullptr);
    // 681 x 474 is measured against the 1024 x 712 design size.
    EXPECT_EQ (window->getBounds(), juce::Rectangle<int> (0, 0, 681, 474)) << "a fresh instance opens at two thirds";

    window->addToDesktop (0);
    window->setVisible (true);
    settle();

    struct Case
    {
        int askedWidth, askedHeight, width, height;
    };

    // Too large, too small, then a size of the right shape between the limits.
    const Case cases[] = { { 3000, 3000, 1024, 712 }, { 200, 100, 512, 356 }, { 719, 500, 719, 500 } };

    // The expected sizes show the limits. 3000 x 3000 clamps to the full 1024 x 712, and 200 x 100
    // grows to half size at 512 x 356. 719 x 500, at 1.438 to 1 like 1024 x 712, is kept as asked.
    for (const auto& c : cases)
    {
        window->setSize (c.askedWidth, c.askedHeight);
        settle();

        EXPECT_EQ (window->getWidth(), c.width) << c.askedWidth << " x " << c.askedHeight;
        EXPECT_EQ (window->getHeight(), c.height) << c.askedWidth << " x " << c.askedHeight;
    }

    // Deleting the editor must clear the instance's active editor once the message loop has run.
    window.reset();
    settle();
    EXPECT_EQ (instance->getActiveEditor(), nullptr);

    // Reopened, the window has the size the last one had: the shown editor stored its height.
    window.reset (instance->createEditorIfNeeded());
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getBounds(), juce::Rectangle<int> (0, 0, 719, 500));
    window.reset();
}

TEST (HostedPlugin, ProgramSteppedInTheEditorIsTheHostsProgram)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs a display (Xvfb)";

    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    // Starting from program 0 is what makes each step's expected program hold.
    ASSERT_EQ (instance->getCurrentProgram(), 0);

    ShownEditor editor (*instance);
    ASSERT_NE (editor.window, nullptr);
    // A zero pluginWindow means the X window wasn't found, so no click could reach the editor.
    ASSERT_NE (editor.pluginWindow, 0u);

    auto* program = findParameter (*instance, "Program");
    auto* population = findParameter (*instance, "Population");
    ASSERT_NE (program, nullptr);
    ASSERT_NE (population, nullptr);
    // The watch is attached before any click, so all three program changes are counted.
    ParameterWatch watch (*program);

    // The next program button, then the previous program button twice: 1, 0, then round to the last.
    const auto next = editor.centreOf (122, 666, 28, 28);
    const auto previous = editor.centreOf (90, 666, 28, 28);
    const struct
    {
        juce::Point<int> at;
        // population is the Population parameter's normalised value times 60, rounded, expected
        // after the step; -1 skips that check for the last step.
        int program, population;
    } steps[] = { { next, 1, 32 }, { previous, 0, 50 }, { previous, 31, -1 } };

    for (const auto& step : steps)
    {
        ASSERT_TRUE (x11_pointer::click (editor.pluginWindow, step.at.x, step.at.y));
        // Waits 300 ms after each click so the change reaches the host side before it is checked.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (300);

        EXPECT_EQ (instance->getCurrentProgram(), step.program);
        EXPECT_EQ (instance->getProgramName (instance->getCurrentProgram()), instance->getProgramName (step.program));

        if (step.population >= 0)
            EXPECT_EQ (juce::roundToInt (population->getValue() * 60.0f), step.population);
    }

    // Each change reached the host as automation of its program parameter.
    EXPECT_EQ (watch.gestures, 3);
    // One gesture per click, each carrying its single change, and no gesture left open.
    EXPECT_EQ (watch.changesInGesture, 3);
    EXPECT_EQ (watch.changesOutside, 0);
    EXPECT_EQ (watch.openGestures, 0);
}

TEST (HostedPlugin, KnobTurnedInTheEditorIsRecordedAsAutomation)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs a display (Xvfb)";

    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    ShownEditor editor (*instance);
    ASSERT_NE (editor.pluginWindow, 0u);

    auto* wet = findParameter (*instance, "Output Wet");
    ASSERT_NE (wet, nullptr);
    // The value is read before the watch is attached, and the drag must raise it.
    const float before = wet->getValue();
    ParameterWatch watch (*wet);

    // Upwards turns a rotary knob up.
    const auto knob = editor.centreOf (942.5f, 526.5f, 53, 53);
    // Drags from the knob's centre to 40 pixels straight above it.
    ASSERT_TRUE (x11_pointer::drag (editor.pluginWindow, knob.x, knob.y, knob.x, knob.y - 40, 8));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);

    EXPECT_GT (wet->getValue(), before);
    // One drag makes one gesture, and every change must fall inside it.
    EXPECT_EQ (watch.gestures, 1);
    EXPECT_GT (watch.changesInGesture, 0);
    EXPECT_EQ (watch.changesOutside, 0);
    EXPECT_EQ (watch.openGestures, 0);
}

int main (int argc, char** argv)
{
    // The JUCE runtime, with its message manager, must exist before any test creates an instance
    // or an editor, and it outlives RUN_ALL_TESTS.
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
