#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>

namespace testing_utilities
{
    // Answers the next modal alert as a user would: notes what it shows, then clicks the button with the given
    // text. Blocking alerts run their own message loop, so the answer comes from a timer inside it. An alert
    // that never shows is not waited for beyond ten seconds: whatever is modal then is dismissed, so that a
    // test run never hangs.
    class AlertAnswerer : private juce::Timer
    {
    public:
        explicit AlertAnswerer (juce::String buttonToClick)
            : button (std::move (buttonToClick))
        {
            startTimer (10);
        }

        ~AlertAnswerer() override { stopTimer(); }

        // What the answered alert showed.
        juce::String title;
        juce::StringArray buttons;
        const juce::LookAndFeel* look = nullptr;

    private:
        void timerCallback() override
        {
            if (auto* alert = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent()))
            {
                if (auto* target = alert->getButton (button))
                {
                    stopTimer();
                    title = alert->getName();
                    look = &alert->getLookAndFeel();

                    for (int i = 0; i < alert->getNumButtons(); ++i)
                        buttons.add (alert->getButton (i)->getButtonText());

                    target->triggerClick();
                    return;
                }
            }

            if (++ticks > 1000)
            {
                stopTimer();

                if (auto* modal = juce::Component::getCurrentlyModalComponent())
                    modal->exitModalState (-1);
            }
        }

        juce::String button;
        int ticks = 0;
    };
} // namespace testing_utilities
