#pragma once

#include "core/PluginProcessor.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace testing_utilities
{
    // What a host hears from the processor, in order: gestures, value changes and program changes.
    class HostRecorder : public juce::AudioProcessorListener
    {
    public:
        enum class Kind
        {
            begin,
            change,
            end
        };

        struct Event
        {
            Kind kind;
            juce::String id;
            float value;
        };

        explicit HostRecorder (juce::AudioProcessor& p)
            : processor (p)
        {
            processor.addListener (this);
        }

        ~HostRecorder() override { processor.removeListener (this); }

        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
        {
            events.push_back ({ Kind::change, idOf (index), value });
        }

        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
        {
            events.push_back ({ Kind::begin, idOf (index), 0.0f });
        }

        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
        {
            events.push_back ({ Kind::end, idOf (index), 0.0f });
        }

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            if (details.programChanged)
                programChanges.push_back (processor.getCurrentProgram());
        }

        // The IDs of the changes, in order.
        std::vector<juce::String> changedIds() const
        {
            std::vector<juce::String> ids;

            for (const auto& e : events)
                if (e.kind == Kind::change)
                    ids.push_back (e.id);

            return ids;
        }

        // The changes, in order: parameter ID and value.
        std::vector<std::pair<juce::String, float>> changes() const
        {
            std::vector<std::pair<juce::String, float>> found;

            for (const auto& e : events)
                if (e.kind == Kind::change)
                    found.emplace_back (e.id, e.value);

            return found;
        }

        // Changes that arrived outside a gesture of their parameter, and gestures left open or ended unopened:
        // what a host could not record as automation. Empty when every change sat inside its gesture.
        std::vector<juce::String> changesOutsideGestures() const
        {
            std::map<juce::String, int> open;
            std::vector<juce::String> faults;

            for (const auto& e : events)
            {
                if (e.kind == Kind::begin)
                    ++open[e.id];
                else if (e.kind == Kind::end && --open[e.id] < 0)
                    faults.push_back ("end without begin: " + e.id);
                else if (e.kind == Kind::change && open[e.id] <= 0)
                    faults.push_back ("change outside a gesture: " + e.id);
            }

            for (const auto& [id, count] : open)
                if (count != 0)
                    faults.push_back ("gesture left open: " + id);

            return faults;
        }

        void clear()
        {
            events.clear();
            programChanges.clear();
        }

        std::vector<Event> events;
        std::vector<int> programChanges; // the current program at each program change the host was told of

    private:
        juce::String idOf (int index) const
        {
            auto* parameter = dynamic_cast<juce::AudioProcessorParameterWithID*> (processor.getParameters()[index]);
            return parameter != nullptr ? parameter->paramID : juce::String();
        }

        juce::AudioProcessor& processor;
    };
} // namespace testing_utilities
