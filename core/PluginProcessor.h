#pragma once

#include "core/EditorResizeRequest.h"
#include "core/FiniteParameterGuard.h"
#include "core/PresetBank.h"
#include "engine/BassCutFilter.h"
#include "engine/DelayRings.h"
#include "engine/FdnReverb.h"
#include "engine/Person.h"
#include "engine/QuadratureSplitter.h"
#include "engine/Relaxed.h"
#include "engine/SpreadAllpass.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <limits>
#include <memory>
#include <vector>

class TollyvandrelAudioProcessor : public juce::AudioProcessor,
                                   public juce::AudioProcessorValueTreeState::Listener,
                                   public juce::Timer
{
public:
    static constexpr int numPersons = 60;
    static constexpr int maxChannels = 2;
    static constexpr int spreadUnitsPerChannel = 8;
    static constexpr int minimumInputCopyCapacity = 2048;
    static inline const juce::Identifier stateTag { "TOLLYVANDREL_4.0" };

    TollyvandrelAudioProcessor();
    ~TollyvandrelAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void timerCallback() override;
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    // State element, host state and program files.
    void writeStateXml (juce::XmlElement& element);
    void loadStateFromXml (juce::XmlElement* element);

    // Operations for the editor; they work on the parameters alone.
    void setPopulation (int count);
    void setPersonSelected (int person);
    int getPopulation() const;
    int getPersonSelected() const;
    int getAxis() const;
    void getAxisParameterIds (juce::String& xSuffix, juce::String& ySuffix) const;
    juce::Point<float> getPersonPosition (int person) const;
    void randomisePersons (bool allPersons, int mode);
    // The IDs randomisePersons draws, in its order; IDs of persons past the last (person 60) have no parameter.
    juce::StringArray getRandomisedParameterIds (bool allPersons, int mode) const;

    // Clears the rings, the spread units, the splitter states and the reverb.
    void resetEngine();

    // Lengths, coefficient and cleared buffers of the sixteen spread units for a spread value.
    void designSpread (float spreadValue);

    // Asks the audio thread to empty the reverb at the head of its next block.
    void requestReverbClear() noexcept { reverbClearPending.store (true, std::memory_order_release); }

    juce::String getCurrentName() const;
    void setCurrentName (const juce::String& name);

    //==============================================================================
    juce::AudioProcessorValueTreeState valueTreeState;
    juce::CriticalSection engineLock;

    Relaxed<float> sampleRate { 44100.0f };
    Relaxed<float> parameterSampleRate { 44100.0f };
    std::atomic<int> currentProgram { -1 };
    std::atomic<bool> programLoaded { false };
    juce::NormalisableRange<float> unitRange { 0.0f, 1.0f };
    juce::NormalisableRange<float> populationRange { 0.0f, 60.0f };
    juce::NormalisableRange<float> axisRange { 0.0f, 2.0f };
    std::unique_ptr<PresetBank> presetBank;
    BassCutFilter bassCut[maxChannels];
    std::atomic<int> disableAlert { 0 };

    // Engine copies of the global parameters.
    Relaxed<int> population { 0 };
    Relaxed<int> personSelected { 0 };
    Relaxed<float> wetGain { 0.0f };
    Relaxed<float> dryGain { 0.0f };
    Relaxed<int> solo { 0 };
    Relaxed<float> spread { 0.0f };
    Relaxed<float> pitchAllStep { 0.0f };

    Person persons[numPersons];
    SpreadAllpass spreadUnits[maxChannels][spreadUnitsPerChannel];
    double spreadSeed = 19.19191919191919;
    QuadratureSplitter splitters[maxChannels];

    float activeFade = 1.0f;
    float activeFadeStep = 0.0f;
    std::atomic<float> clipLevel { 0.0f };
    int ringWriteIndex = 0;
    DelayRings rings;
    std::unique_ptr<FdnReverb> reverb;

    int inputCopyCapacity = 0;
    std::unique_ptr<float[]> inputCopies[maxChannels];

    std::atomic<bool> edited { false };
    std::atomic<int> uiHeight { 0 };

private:
    juce::String currentName;
    juce::CriticalSection currentNameLock; // never taken by the audio thread

    std::vector<std::unique_ptr<FiniteParameterGuard>> finiteGuards; // one per parameter

    // Requests from other threads that the audio thread carries out at the head of its next block.
    static constexpr float noPendingStep = std::numeric_limits<float>::quiet_NaN();
    std::atomic<float> pendingActiveFadeStep { noPendingStep };
    std::atomic<bool> reverbClearPending { false };

    // Last member, so that a pending resize is dropped before anything else of the processor goes.
    EditorResizeRequest editorResize { *this };

    void requestActiveFadeStep (float step);
    void takePendingRequests();
    void ensureInputCopyCapacity (int numSamples);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TollyvandrelAudioProcessor)
};
