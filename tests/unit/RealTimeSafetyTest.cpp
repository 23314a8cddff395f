/*
 * Checks that audio processing stays off the heap and survives loads made from another thread.
 * Unless a sanitizer build is detected, global operator new and delete are replaced so that only
 * the thread that sets countingAllocations counts its allocations. The first test counts
 * allocations across fifty blocks with automation changes in between. The second test runs
 * processBlock on its own thread while the main thread switches programs, sets parameters and
 * reloads a saved state, and it requires every output block to stay finite.
 */
#include "core/PluginProcessor.h"
#include "support/ProcessorTestUtilities.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

using namespace testing_utilities;

#if defined(__has_feature)
# if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#  define TOLLYVANDREL_SANITIZED 1
# endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
# define TOLLYVANDREL_SANITIZED 1
#endif

#ifndef TOLLYVANDREL_SANITIZED
// Counts heap allocations made by the thread that asks for it; the sanitizers keep their own allocator.
namespace
{
    // thread_local, so allocations made by other threads are never counted.
    thread_local bool countingAllocations = false;
    thread_local int allocationCount = 0;
} // namespace

void* operator new (std::size_t size)
{
    if (countingAllocations)
        ++allocationCount;

    // malloc may return null for size 0, so the size is raised to 1 and a null result then means
    // only failure.
    if (void* memory = std::malloc (size == 0 ? 1 : size))
        return memory;

    throw std::bad_alloc();
}

// Array allocations go through the counting operator too.
void* operator new[] (std::size_t size) { return operator new (size); }
// Every delete form pairs with the malloc above.
void operator delete (void* memory) noexcept { std::free (memory); }
void operator delete[] (void* memory) noexcept { std::free (memory); }
void operator delete (void* memory, std::size_t) noexcept { std::free (memory); }
void operator delete[] (void* memory, std::size_t) noexcept { std::free (memory); }

TEST (RealTimeSafety, ProcessingAllocatesNothingWithinThePreparedBlockSize)
{
    for (const int channels : { 1, 2 })
    {
        TollyvandrelAudioProcessor processor;
        useChannels (processor, channels);
        processor.setCurrentProgram (3);
        // The prepared block size is 1024 and every block below has that size, staying within what
        // prepareToPlay set up.
        processor.prepareToPlay (48000.0, 1024);

        auto signal = makeNoise (channels, 1024, 1);
        juce::MidiBuffer midi;
        auto* spreadParameter = processor.valueTreeState.getParameter ("parAllpassSpread");
        auto* delayParameter = processor.valueTreeState.getParameter ("P5_parDelayTime");
        auto* activeParameter = processor.valueTreeState.getParameter ("parActive");
        auto* populationParameter = processor.valueTreeState.getParameter ("parPopulation");

        // Counting starts after setup, so allocations in construction, prepareToPlay, makeNoise
        // and the parameter lookups are left out.
        countingAllocations = true;
        allocationCount = 0;

        for (int block = 0; block < 50; ++block)
        {
            processor.processBlock (signal, midi);

            // Host automation arrives on the audio thread before the block: a spread design, a delay jump,
            // the on/off switch and a population change must not allocate either.
            if (block == 10)
                spreadParameter->setValueNotifyingHost (1.0f);
            if (block == 20)
                delayParameter->setValueNotifyingHost (0.9f);
            if (block == 30)
                activeParameter->setValueNotifyingHost (0.0f);
            if (block == 40)
                populationParameter->setValueNotifyingHost (0.5f);
        }

        // Switched off before the assertion, so allocations made by gtest itself are not counted.
        countingAllocations = false;
        EXPECT_EQ (allocationCount, 0) << channels << " channels";
    }
}
#endif

TEST (RealTimeSafety, ProgramAndStateLoadsRaceTheAudioThreadSafely)
{
    TollyvandrelAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);

    juce::MemoryBlock state;
    // The state is captured once before the audio thread starts and is reloaded every round while
    // that thread runs.
    processor.getStateInformation (state);

    std::atomic<bool> running { true };
    std::atomic<bool> finite { true };

    std::thread audio (
        [&]
        {
            auto signal = makeNoise (2, 256, 2);
            juce::MidiBuffer midi;

            while (running.load())
            {
                // A fresh copy each time, so the processor always gets the same noise and never
                // its own previous output.
                auto block = signal;
                processor.processBlock (block, midi);
                if (! allFinite (block))
                    finite = false;
            }
        });

    for (int round = 0; round < 40; ++round)
    {
        processor.setCurrentProgram (round % 32);
        setParameter (processor, "parAllpassSpread", (float) (round % 5) / 4.0f);
        setParameter (processor, "parReverbSize", (float) (round % 3) / 2.0f);
        // round % 60 walks the delay time ids from P0_ to P59_.
        setParameter (processor, "P" + juce::String (round % 60) + "_parDelayTime", (float) (round % 7) / 6.0f);
        processor.setStateInformation (state.getData(), (int) state.getSize());
    }

    running = false;
    audio.join();
    // A single non-finite sample in any block clears the flag.
    EXPECT_TRUE (finite.load());
}
