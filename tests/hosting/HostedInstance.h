#pragma once

// The built bundle, opened through JUCE's own VST3 hosting as a host opens it.
#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

#include <memory>

namespace hosting
{
    // The binary sits in Tollyvandrel.vst3/Contents/<architecture>/.
    inline juce::File bundle()
    {
        return juce::File (TOLLYVANDREL_VST3_BINARY_DIR).getParentDirectory().getParentDirectory();
    }

    inline juce::PluginDescription describePlugin()
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, bundle().getFullPathName());
        return found.isEmpty() ? juce::PluginDescription() : *found.getFirst();
    }

    inline std::unique_ptr<juce::AudioPluginInstance> createInstance (double rate = 48000.0, int block = 512)
    {
        juce::VST3PluginFormat format;
        juce::String error;
        auto instance = format.createInstanceFromDescription (describePlugin(), rate, block, error);
        EXPECT_TRUE (instance != nullptr) << error;
        return instance;
    }
} // namespace hosting
