// Feeds arbitrary bytes to the host-state reader and, read as text, to the state-document path that
// program files take. Beyond "no crash" it checks what every load must leave behind: parameter values
// that are finite and in range, and an editor height of 0 or within the editor's limits.

#include "core/PluginProcessor.h"
#include "core/StateDocument.h"

#include <juce_events/juce_events.h>

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>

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

    void checkInvariants (TollyvandrelAudioProcessor& p)
    {
        for (auto* parameter : p.getParameters())
        {
            const float value = parameter->getValue();

            if (! std::isfinite (value) || value < 0.0f || value > 1.0f)
                __builtin_trap();
        }

        const int height = p.uiHeight;

        if (height != 0 && (height < 356 || height > 712))
            __builtin_trap();
    }
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    processor();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& p = processor();
    const auto* bytes = reinterpret_cast<const char*> (data);
    const int length = (int) juce::jmin (size, (std::size_t) INT_MAX);

    p.setStateInformation (bytes, length);
    checkInvariants (p);

    const juce::String text (juce::CharPointer_UTF8 (bytes), juce::CharPointer_UTF8 (bytes + length));

    if (auto element = parseStateDocument (text))
    {
        p.loadStateFromXml (element.get());
        checkInvariants (p);
    }

    return 0;
}
