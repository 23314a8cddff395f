#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The plug-in's default look while an editor is open: labels, combo boxes, menus and alerts.
class EditorTextButton : public juce::LookAndFeel_V4
{
public:
    EditorTextButton();
    ~EditorTextButton() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorTextButton)
};
