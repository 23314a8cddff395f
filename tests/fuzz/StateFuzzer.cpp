// Feeds arbitrary bytes to the host-state reader, to the VST3 component's setState (the framework's VST3
// wrapper, built in as in the bundle, unwraps its envelope first) and, read as text, to the state-document
// path that program files take. Beyond "no crash" it checks what every load must leave behind: parameter
// values that are finite and in range. (A stored editor height is kept as read, whatever it is; only the
// window sized from it is bounded.)

#include "core/PluginProcessor.h"
#include "core/StateDocument.h"
#include "hosting/Vst3MemoryStream.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <juce_events/juce_events.h>

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory();

namespace
{
    TollyvandrelAudioProcessor& processor()
    {
        // Processors run timers and a parameter tree, which need a message manager on this thread. Both stay
        // alive until the process ends: static destructors would tear the framework down out of order.
        static auto* runtime = new juce::ScopedJuceInitialiser_GUI();
        static auto* instance = []
        {
            juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
            return new TollyvandrelAudioProcessor();
        }();
        juce::ignoreUnused (runtime);
        return *instance;
    }

    // A component made by the plug-in's VST3 factory, as a host makes it.
    Steinberg::Vst::IComponent& component()
    {
        static auto* instance = []
        {
            const char classId[16] = { 'V', 'S', 'T', 'T', 'v', 'd', 'l', 't', 'o', 'l', 'l', 'y', 'v', 'a', 'n', 'd' };
            Steinberg::Vst::IComponent* created = nullptr;
            auto* factory = GetPluginFactory();
            factory->createInstance (classId, Steinberg::Vst::IComponent::iid, (void**) &created);
            factory->release();

            if (created == nullptr)
                __builtin_trap();

            created->initialize (nullptr);
            return created;
        }();
        return *instance;
    }

    void checkInvariants (TollyvandrelAudioProcessor& p)
    {
        for (auto* parameter : p.getParameters())
        {
            const float value = parameter->getValue();

            if (! std::isfinite (value) || value < 0.0f || value > 1.0f)
                __builtin_trap();
        }
    }
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    processor();
    component();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& p = processor();
    const auto* bytes = reinterpret_cast<const char*> (data);
    const int length = (int) juce::jmin (size, (std::size_t) INT_MAX);

    p.setStateInformation (bytes, length);
    checkInvariants (p);

    Vst3MemoryStream stream (std::vector<char> (bytes, bytes + size));
    component().setState (&stream);

    const juce::String text (juce::CharPointer_UTF8 (bytes), juce::CharPointer_UTF8 (bytes + length));

    if (auto element = parseStateDocument (text))
    {
        p.loadStateFromXml (element.get());
        checkInvariants (p);
    }

    return 0;
}
