#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <utility>
#include <vector>

namespace testing_utilities
{
    // A figure with the real figures' 60 x 44 view box, one solid colour all over, so that a pixel tells which
    // figure was drawn and at what opacity.
    inline std::unique_ptr<juce::Drawable> solidFigure (juce::Colour colour)
    {
        auto figure = std::make_unique<juce::DrawablePath>();
        juce::Path box;
        box.addRectangle (0.0f, 0.0f, 60.0f, 44.0f);
        figure->setPath (box);
        figure->setFill (colour);
        return figure;
    }

    // A parent that records every area its children ask to repaint, in its own coordinates. Without a window
    // the framework drops repaint requests; a cached image on the parent is told of each one instead.
    class RepaintProbe : public juce::Component
    {
    public:
        RepaintProbe()
        {
            auto recorder = std::make_unique<Recorder> (*this);
            requests = &recorder->requests;
            setCachedComponentImage (recorder.release());
            setVisible (true);
        }

        // The requests since the last call.
        std::vector<juce::Rectangle<int>> take() { return std::exchange (*requests, {}); }

    private:
        struct Recorder : juce::CachedComponentImage
        {
            explicit Recorder (juce::Component& probe)
                : owner (probe)
            {
            }

            void paint (juce::Graphics&) override {}
            bool invalidateAll() override { return invalidate (owner.getLocalBounds()); }
            bool invalidate (const juce::Rectangle<int>& area) override
            {
                requests.push_back (area);
                return false; // goes no further: there is no window
            }
            void releaseResources() override {}

            juce::Component& owner;
            std::vector<juce::Rectangle<int>> requests;
        };

        std::vector<juce::Rectangle<int>>* requests = nullptr;
    };
    // A left-button press on `component` at `down`, seen at `now` (equal for a mouse-down, later for a drag).
    inline juce::MouseEvent leftButtonEvent (juce::Component& component, juce::Point<float> down,
                                             juce::Point<float> now)
    {
        const auto time = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(),
                 now,
                 juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                 juce::MouseInputSource::defaultPressure,
                 juce::MouseInputSource::defaultOrientation,
                 juce::MouseInputSource::defaultRotation,
                 juce::MouseInputSource::defaultTiltX,
                 juce::MouseInputSource::defaultTiltY,
                 &component,
                 &component,
                 time,
                 down,
                 time,
                 1,
                 down != now };
    }
} // namespace testing_utilities
