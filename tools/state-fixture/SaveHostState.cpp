// Saves the component state of a non-default configuration of a built Tollyvandrel.vst3, exactly as a VST3
// host receives it from IComponent::getState, into a file. Built by make-fixture.sh against the sources
// and the framework version whose saved state the fixture is to preserve.
//
// Usage: SaveHostState <bundle> <output file>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdio>

namespace
{
    constexpr int program = 13; // "Lost in the Wash"
    const char* const name = u8"Fixture: chœur à 37 voix — ✓";

    // Parameter index and normalised value; dyadic values survive every float and text conversion.
    struct Change
    {
        int index;
        float value;
    };

    constexpr Change changes[] = {
        { 0, 37.0f / 60.0f }, // parPopulation: 37 persons
        { 2, 0.3125f },       // parGlobalWet
        { 3, 0.75f },         // parGlobalDry
        { 7, 1.0f },          // parAxis: delay across, frequency shift up
        { 10, 0.4375f },      // parReverbWet
        { 11, 0.8125f },      // parReverbSize
        { 15, 1.0f },         // parBassCut
        { 16, 0.125f },       // P0_parPitchShift
        { 270, 0.0625f },     // P31_parPan
        { 495, 0.9375f },     // P59_parGain
    };

    int fail (const char* what)
    {
        std::fprintf (stderr, "SaveHostState: %s\n", what);
        return 1;
    }

    juce::MemoryBlock componentState (juce::AudioPluginInstance& instance)
    {
        juce::MemoryBlock hostState;
        instance.getStateInformation (hostState);
        juce::MemoryBlock stream;

        if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
            if (auto* component = xml->getChildByName ("IComponent"))
                stream.fromBase64Encoding (component->getAllSubText());

        return stream;
    }

    // Hands the component a state of its own form ("VC2!" packed XML) through the host.
    void setComponentState (juce::AudioPluginInstance& instance, const juce::MemoryBlock& stream)
    {
        juce::XmlElement hostState ("VST3PluginState");
        hostState.createNewChildElement ("IComponent")->addTextElement (stream.toBase64Encoding());
        juce::MemoryBlock packed;
        juce::AudioProcessor::copyXmlToBinary (hostState, packed);
        instance.setStateInformation (packed.getData(), (int) packed.getSize());
    }
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
        return fail ("usage: SaveHostState <bundle> <output file>");

    juce::ScopedJuceInitialiser_GUI runtime;

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, argv[1]);

    if (found.isEmpty())
        return fail ("no plug-in in the bundle");

    juce::String error;
    auto instance = format.createInstanceFromDescription (*found.getFirst(), 48000.0, 512, error);

    if (instance == nullptr)
        return fail (error.toRawUTF8());

    instance->setCurrentProgram (program);

    for (const auto& change : changes)
        instance->getParameters()[change.index]->setValueNotifyingHost (change.value);

    // The program name can only be changed through the state: take the saved element, rename it, load it.
    const auto saved = componentState (*instance);
    const auto envelopeSize = (size_t) (16 + 160); // "VstW" header and the bank header before the chunk

    if (saved.getSize() <= envelopeSize)
        return fail ("no component state");

    auto element = juce::AudioProcessor::getXmlFromBinary (static_cast<const char*> (saved.getData()) + envelopeSize,
                                                           (int) (saved.getSize() - envelopeSize));

    if (element == nullptr)
        return fail ("the component state holds no state element");

    element->setAttribute ("currentName", juce::String::fromUTF8 (name));
    juce::MemoryBlock renamed;
    juce::AudioProcessor::copyXmlToBinary (*element, renamed);
    setComponentState (*instance, renamed);

    const auto fixture = componentState (*instance);

    if (! juce::File (argv[2]).replaceWithData (fixture.getData(), fixture.getSize()))
        return fail ("cannot write the output file");

    std::printf ("wrote %d bytes to %s\n", (int) fixture.getSize(), argv[2]);
    return 0;
}
