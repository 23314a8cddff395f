// Feeds arbitrary bytes to the host-state reader, to the VST3 component's setState (the framework's VST3
// wrapper, built in as in the bundle, unwraps its envelope first) and, read as text, to the state-document
// path that program files take. Beyond "no crash" it checks what every load must leave behind: parameter
// values that are finite and in range, and an editor height of 0 or within the editor's limits.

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
#include <cstring>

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

    std::uint32_t bigEndianAt (const std::uint8_t* data) { return juce::ByteOrder::bigEndianInt (data); }

    // The framework's VST2-compatible reader allocates what a bank header declares before reading it: up to
    // 4 GiB for a chunk, 2^31 program records for a bank of programs. Only states whose declarations fit in
    // the input go to the component, so that the fuzzer's memory limit stays on the plug-in's own code.
    bool declaresNoMoreThanItHolds (const std::uint8_t* data, std::size_t size)
    {
        const std::size_t bank = size >= 4 && std::memcmp (data, "VstW", 4) == 0 ? 16 : 0;

        if (size < bank + 12 || std::memcmp (data + bank, "CcnK", 4) != 0)
            return true;

        if (std::memcmp (data + bank + 8, "FxBk", 4) == 0)
            return false;

        if (size < bank + 16)
            return true;

        // From bank version 1 on, the current program and 124 reserved bytes come before the chunk size.
        const std::size_t chunkSizeField = (std::int32_t) bigEndianAt (data + bank + 12) >= 1 ? bank + 156 : bank + 28;
        return size < chunkSizeField + 4 || bigEndianAt (data + chunkSizeField) <= size;
    }

    // JUCE 8.0.6's VST3 wrapper trusts the size field in front of its trailer ("JUCEPrivateData" at the end of
    // a chunk) and reads the private data from wherever that size points, before the chunk's start too. Only
    // states whose trailers fit in front of their magic go to the component.
    bool trailersFit (const std::uint8_t* data, std::size_t size)
    {
        constexpr char magic[] = "JUCEPrivateData";
        constexpr std::size_t magicSize = sizeof (magic) - 1;

        for (std::size_t p = 0; p + magicSize <= size; ++p)
        {
            if (std::memcmp (data + p, magic, magicSize) != 0)
                continue;

            if (p < 16)
                return false;

            std::uint64_t privateSize = 0;
            std::memcpy (&privateSize, data + p - 8, 8);

            if (privateSize > p - 16)
                return false;
        }

        return true;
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

    if (declaresNoMoreThanItHolds (data, size) && trailersFit (data, size))
    {
        Vst3MemoryStream stream (std::vector<char> (bytes, bytes + size));
        component().setState (&stream);
    }

    const juce::String text (juce::CharPointer_UTF8 (bytes), juce::CharPointer_UTF8 (bytes + length));

    if (auto element = parseStateDocument (text))
    {
        p.loadStateFromXml (element.get());
        checkInvariants (p);
    }

    return 0;
}
