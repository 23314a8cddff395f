#pragma once

#include "core/PluginProcessor.h"
#include "support/AudioBufferChecks.h"

#include <functional>
#include <string>
#include <vector>

namespace testing_utilities
{
    // Sets a parameter by ID to a normalised value, as a host or the editor would.
    inline void setParameter (TollyvandrelAudioProcessor& processor, const juce::String& id, float normalised)
    {
        auto* parameter = processor.valueTreeState.getParameter (id);
        jassert (parameter != nullptr);
        parameter->setValueNotifyingHost (normalised);
    }

    inline float parameterValue (TollyvandrelAudioProcessor& processor, const juce::String& id)
    {
        return processor.valueTreeState.getParameter (id)->getValue();
    }

    // Every parameter's normalised value, in the host's order.
    inline std::vector<float> parameterValues (juce::AudioProcessor& processor)
    {
        std::vector<float> values;

        for (auto* parameter : processor.getParameters())
            values.push_back (parameter->getValue());

        return values;
    }

    // What a state or program load can change: every parameter's value and the processor's own state fields.
    struct ProcessorSnapshot
    {
        std::vector<float> values;
        juce::String name;
        int program, height, alert;
        bool loaded;

        bool operator== (const ProcessorSnapshot& other) const
        {
            return values == other.values && name == other.name && program == other.program && height == other.height &&
                   alert == other.alert && loaded == other.loaded;
        }
    };

    inline ProcessorSnapshot snapshotOf (TollyvandrelAudioProcessor& processor)
    {
        ProcessorSnapshot s;
        s.values = parameterValues (processor);
        s.name = processor.getCurrentName();
        s.program = processor.currentProgram;
        s.height = processor.uiHeight;
        s.alert = processor.disableAlert;
        s.loaded = processor.programLoaded;
        return s;
    }

    // Text in the packed form of host state ("VC2!", a length field, the bytes, a zero byte), around raw bytes,
    // which need not be valid text, and with any length field.
    inline juce::MemoryBlock packedState (const std::string& text, int lengthField)
    {
        juce::MemoryOutputStream out;
        out.writeInt (0x21324356);
        out.writeInt (lengthField);
        out.write (text.data(), text.size());
        out.writeByte (0);
        return out.getMemoryBlock();
    }

    inline juce::MemoryBlock packedState (const std::string& text) { return packedState (text, (int) text.size()); }

    // Every parameter at a value of its own, none of them a factory value.
    inline void scatterParameters (TollyvandrelAudioProcessor& processor)
    {
        const auto& parameters = processor.getParameters();

        for (int i = 0; i < parameters.size(); ++i)
            parameters[i]->setValueNotifyingHost ((float) ((i * 37) % 101) / 100.0f);
    }

    inline juce::AudioBuffer<float> makeNoise (int channels, int samples, juce::int64 seed, float level = 0.5f)
    {
        juce::AudioBuffer<float> buffer (channels, samples);
        juce::Random random (seed);

        for (int channel = 0; channel < channels; ++channel)
            for (int i = 0; i < samples; ++i)
                buffer.setSample (channel, i, (random.nextFloat() * 2.0f - 1.0f) * level);

        return buffer;
    }

    // Runs a whole signal through the processor in blocks of the given size, in place.
    inline void processInBlocks (TollyvandrelAudioProcessor& processor, juce::AudioBuffer<float>& signal, int blockSize)
    {
        juce::MidiBuffer midi;

        for (int start = 0; start < signal.getNumSamples(); start += blockSize)
        {
            const int length = juce::jmin (blockSize, signal.getNumSamples() - start);
            juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(), signal.getNumChannels(), start, length);
            processor.processBlock (block, midi);
        }
    }

    // Sets the processor's bus layout to mono or stereo (input equal to output).
    inline void useChannels (TollyvandrelAudioProcessor& processor, int channels)
    {
        const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        processor.setBusesLayout (layout);
    }
} // namespace testing_utilities
