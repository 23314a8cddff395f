#include "core/PluginProcessor.h"

#include "engine/PersonVoices.h"
#include "engine/SpreadDesign.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
    // Longest run of samples processed stage by stage; the voice kernel's scratch is sized for it.
    constexpr int maxSpan = 256;

    constexpr float phasePerRandStep = 1.917476e-4f; // 2 pi / 32,768

    // Copies the input for the dry mix as it came and leaves the wet path, which works in place, silence for
    // every NaN or infinite sample: the splitter states, the rings and the reverb would keep one for good.
    // A select rather than a branch, so the loop stays vectorised; finite samples pass untouched.
    void copyInputAndSilenceNonFinite (float* samples, float* dryCopy, int numSamples) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const float x = samples[i];
            dryCopy[i] = x;
            samples[i] = std::isfinite (x) ? x : 0.0f;
        }
    }
} // namespace

void TollyvandrelAudioProcessor::prepareToPlay (double newSampleRate, int maximumExpectedSamplesPerBlock)
{
    const juce::ScopedLock lock (engineLock);

    // A host that reports no rate keeps the previous one.
    const float fs = newSampleRate > 0.0 && std::isfinite (newSampleRate) ? (float) newSampleRate : sampleRate.load();
    parameterSampleRate = fs;
    sampleRate = fs;

    for (int channel = 0; channel < maxChannels; ++channel)
    {
        bassCut[channel].setRate (fs);
        splitters[channel].prepare (fs);
    }

    ringWriteIndex = 0;

    for (auto& person : persons)
    {
        for (auto* oscillator : { &person.shift, &person.pitchLfo, &person.delayLfo })
        {
            const float phase = (float) std::rand() * phasePerRandStep;
            oscillator->sine = std::sin (phase);
            oscillator->cosine = std::cos (phase);
        }

        person.delay = person.targetDelay.load();
        person.fade = 1.0f;
        person.fadeStep = 0.0f;
        person.readIndex = 0;
        person.dipRequested.store (false);
    }

    ensureInputCopyCapacity (juce::jmax (minimumInputCopyCapacity, maximumExpectedSamplesPerBlock));

    // Size every spread unit for the longest design at this rate, so that a design made on the audio thread
    // (host automation of the spread) never allocates.
    const SpreadDesign longest = computeSpreadDesign (1.0f, fs);

    for (int channel = 0; channel < maxChannels; ++channel)
        for (int unit = 0; unit < spreadUnitsPerChannel; ++unit)
            spreadUnits[channel][unit].reserve (longest.lengths[channel][unit]);

    resetEngine();
}

void TollyvandrelAudioProcessor::resetEngine()
{
    for (int channel = 0; channel < maxChannels; ++channel)
    {
        rings.clearChannel (channel);

        for (auto& unit : spreadUnits[channel])
            unit.clear();

        splitters[channel].clear();
    }

    reverb->prepare (sampleRate.load());
    reverbClearPending.store (false);
}

void TollyvandrelAudioProcessor::ensureInputCopyCapacity (int numSamples)
{
    if (numSamples <= inputCopyCapacity)
        return;

    // Both copies grow together, so a channel that had no input when the capacity last grew is never short.
    for (auto& copy : inputCopies)
    {
        copy.reset (new float[(size_t) numSamples]);
        std::fill (copy.get(), copy.get() + numSamples, 0.0f);
    }

    inputCopyCapacity = numSamples;
}

void TollyvandrelAudioProcessor::requestActiveFadeStep (float step)
{
    pendingActiveFadeStep.store (step, std::memory_order_release);
}

void TollyvandrelAudioProcessor::takePendingRequests()
{
    if (const float step = pendingActiveFadeStep.exchange (noPendingStep, std::memory_order_acquire);
        ! std::isnan (step))
        activeFadeStep = step;

    if (reverbClearPending.load (std::memory_order_relaxed) &&
        reverbClearPending.exchange (false, std::memory_order_acquire))
        reverb->prepare (sampleRate.load());

    for (auto& person : persons)
        person.takeDipRequest();
}

void TollyvandrelAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // A program or state load holds the engine while it applies its parameters; the block passes through.
    const juce::ScopedTryLock lock (engineLock);

    if (! lock.isLocked())
        return;

    const juce::ScopedNoDenormals noDenormals;

    takePendingRequests();

    const int numInputs = getTotalNumInputChannels();
    const int numOutputs = getTotalNumOutputChannels();
    const int numSamples = buffer.getNumSamples();
    float* const* channels = buffer.getArrayOfWritePointers();
    const int numChannels = juce::jmin (numOutputs, buffer.getNumChannels(), maxChannels);

    PersonVoices::Settings voices;
    voices.population = juce::jlimit (0, numPersons, population.load());
    voices.solo = solo.load() != 0;
    voices.soloPerson = juce::jlimit (0, numPersons, personSelected.load());
    voices.pitchAllStep = pitchAllStep.load();
    voices.numChannels = juce::jmax (numChannels, 1); // without outputs the voices still advance

    // With no persons the sum is silent; the gain of one person keeps the bass-cut state and the reverb
    // tail at their level instead of amplifying them.
    const float normalisation =
        voices.solo ? 5.0f : 5.0f / std::sqrt ((float) juce::jmax (voices.population, 1) + 1e-10f);
    const float blockGain = normalisation * wetGain.load();

    if (numSamples > inputCopyCapacity)
        ensureInputCopyCapacity (numSamples); // a block longer than the host announced

    // An output channel without an input channel carries silence.
    for (int channel = 0; channel < numChannels; ++channel)
    {
        if (channel < numInputs)
            copyInputAndSilenceNonFinite (channels[channel], inputCopies[channel].get(), numSamples);
        else
        {
            std::fill (channels[channel], channels[channel] + numSamples, 0.0f);
            std::fill (inputCopies[channel].get(), inputCopies[channel].get() + numSamples, 0.0f);
        }
    }

    if (numSamples <= 0)
        return;

    // The on/off fade over the block, sample by sample: it settles at 0 or 1 or runs on; reaching 0 resets
    // the engine before that sample's spread stage.
    float fade = activeFade;
    float fadeStep = activeFadeStep;
    int resetSample = -1;

    for (int i = 0; i < numSamples && fadeStep != 0.0f; ++i)
    {
        fade += fadeStep;

        if (fade <= 0.0f)
        {
            fade = 0.0f;
            fadeStep = 0.0f;
            resetSample = i;
        }
        else if (fade >= 1.0f)
        {
            fade = 1.0f;
            fadeStep = 0.0f;
        }
    }

    const bool spreadOn = spread.load() > 0.0f;
    const bool fadedOut = activeFade <= 0.0f && activeFadeStep <= 0.0f;

    float discardedVoices[maxSpan]; // the voice sum of a block without output channels

    auto runSpan = [&] (int begin, int end, bool runSpread)
    {
        for (int start = begin; start < end;)
        {
            const int length = PersonVoices::safeSpan (persons, voices.population, juce::jmin (end - start, maxSpan));

            if (runSpread)
                for (int channel = 0; channel < numChannels; ++channel)
                    for (auto& unit : spreadUnits[channel])
                        unit.processSpan (channels[channel] + start, length);

            const float* splitterInput[maxChannels] = { numChannels > 0 ? channels[0] + start : nullptr,
                                                        numChannels > 1 ? channels[1] + start : nullptr };
            splitIntoRings (splitters, numChannels, splitterInput, rings, ringWriteIndex, length);

            float* voiceOutput[maxChannels] = { numChannels > 0 ? channels[0] + start : discardedVoices,
                                                numChannels > 1 ? channels[1] + start : nullptr };

            for (int channel = 0; channel < voices.numChannels; ++channel)
                std::fill (voiceOutput[channel], voiceOutput[channel] + length, 0.0f);

            PersonVoices::render (persons, voices, rings, ringWriteIndex, voiceOutput, length);

            if (numChannels == 2)
                BassCutFilter::processPair (bassCut[0], bassCut[1], voiceOutput[0], voiceOutput[1], length, blockGain);
            else
                for (int channel = 0; channel < numChannels; ++channel)
                    bassCut[channel].process (voiceOutput[channel], length, blockGain);

            ringWriteIndex = (ringWriteIndex + length) & DelayRings::mask;
            start += length;
        }
    };

    if (resetSample < 0)
    {
        runSpan (0, numSamples, spreadOn && ! fadedOut);
    }
    else
    {
        runSpan (0, resetSample, spreadOn);
        resetEngine();
        runSpan (resetSample, numSamples, false);
    }

    activeFade = fade;
    activeFadeStep = fadeStep;

    if (activeFade > 0.0f)
        reverb->process (channels, numChannels, numSamples, blockGain);

    const float dry = dryGain.load();

    for (int channel = 0; channel < numChannels; ++channel)
    {
        float* samples = channels[channel];
        const float* input = inputCopies[channel].get(); // silence where the channel had no input

        if (activeFade < 1.0f)
            for (int i = 0; i < numSamples; ++i)
                samples[i] = ((samples[i] + input[i] * dry) - input[i]) * activeFade + input[i];
        else
            for (int i = 0; i < numSamples; ++i)
                samples[i] = samples[i] + input[i] * dry;
    }

    bool clipped = false;

    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
            clipped |= std::abs (channels[channel][i]) >= 1.0f; // NaN compares false

    if (clipped)
        clipLevel = 1.0f;
}
