/*
 * Resizes the open editor to a requested height, at once on the message thread or later through an
 * async update when called from other threads.
 */
#include "core/EditorResizeRequest.h"

#include "editor/PluginEditor.h"

EditorResizeRequest::EditorResizeRequest (juce::AudioProcessor& owner)
    : processor (owner)
{
}

EditorResizeRequest::~EditorResizeRequest() { cancelPendingUpdate(); }

void EditorResizeRequest::request (int height)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        // Drops any queued update so that an older height cannot overwrite this one.
        cancelPendingUpdate();
        resizeOpenEditor (height);
        return;
    }

    // Several requests made before the update runs collapse into one, which uses the last height
    // stored.
    pendingHeight = height;
    triggerAsyncUpdate();
}

void EditorResizeRequest::handleAsyncUpdate() { resizeOpenEditor (pendingHeight.load()); }

void EditorResizeRequest::resizeOpenEditor (int height)
{
    if (auto* editor = dynamic_cast<TollyvandrelAudioProcessorEditor*> (processor.getActiveEditor()))
        editor->setSizeFromHeight (height);
}
