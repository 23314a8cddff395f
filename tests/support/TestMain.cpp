#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    // Processors start timers and parameter trees that expect a message manager.
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();

    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
