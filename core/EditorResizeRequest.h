#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

// Carries the editor height that an applied state asks for to the message thread. The open editor is
// looked up there, on the thread that creates and deletes editors, so it cannot go away between the lookup
// and the resize; a request still pending when its processor is deleted is dropped with it.
class EditorResizeRequest : private juce::AsyncUpdater
{
public:
    explicit EditorResizeRequest (juce::AudioProcessor& owner);
    ~EditorResizeRequest() override;

    // Any thread; on the message thread the open editor is resized before this returns.
    void request (int height);

private:
    void handleAsyncUpdate() override;
    void resizeOpenEditor (int height);

    juce::AudioProcessor& processor;
    std::atomic<int> pendingHeight { 0 };
};
