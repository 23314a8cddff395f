#pragma once

#include "core/PluginProcessor.h"
#include "editor/PluginEditor.h"

#include <memory>

namespace testing_utilities
{
    // An editor opened the way a host's wrapper opens one: the processor knows it as its active editor, and
    // it is unregistered before it is deleted.
    class HostedEditor
    {
    public:
        explicit HostedEditor (TollyvandrelAudioProcessor& p)
            : processor (p)
            , editor (dynamic_cast<TollyvandrelAudioProcessorEditor*> (p.createEditorIfNeeded()))
        {
        }

        ~HostedEditor() { close(); }

        void close()
        {
            if (editor == nullptr)
                return;

            processor.editorBeingDeleted (editor);
            delete editor;
            editor = nullptr;
        }

        TollyvandrelAudioProcessorEditor* operator->() const { return editor; }
        TollyvandrelAudioProcessorEditor& operator*() const { return *editor; }

        TollyvandrelAudioProcessor& processor;
        TollyvandrelAudioProcessorEditor* editor;
    };
} // namespace testing_utilities
