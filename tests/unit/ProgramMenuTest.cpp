// The program menu, what each of its results does, and the question asked before a program change discards
// edits.

#include "support/AlertAnswerer.h"
#include "support/EditorTestUtilities.h"
#include "support/HostRecorder.h"
#include "support/ProcessorTestUtilities.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace testing_utilities;

namespace
{
    using Editor = TollyvandrelAudioProcessorEditor;

    // Tests that show real windows, menus or boxes skip when there is no primary display.
    bool haveDisplay() { return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr; }

    // Runs the message loop for a while so that queued asynchronous work, such as menu results and
    // modal teardown, happens before the next check.
    void settle (int ms = 50) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    // Counts the open modal components; an open popup menu counts as one.
    int modalCount() { return juce::ModalComponentManager::getInstance()->getNumModalComponents(); }

    // Each test gets a processor and a hosted editor whose program-change question is counted and
    // returns answer. Answers follow the real box's buttons: 1 is YES, 2 is "YES - Don't ask
    // again", and 0 is NO.
    class ProgramMenu : public ::testing::Test
    {
    protected:
        ProgramMenu()
        {
            editor->stopTimer();
            editor->askProgramChange = [this]
            {
                ++asked;
                return answer;
            };
        }

        // After the editor closes, a short dispatch lets its pending callbacks run while the
        // fixture's members still exist.
        ~ProgramMenu() override
        {
            editor.close();
            settle (20);
        }

        // Shows the editor in a window of its own, as a host does.
        void showOnDesktop()
        {
            // With flags 0 the editor gets a plain window of its own; a pass of the message loop
            // lets it appear before a menu is shown from it.
            editor->addToDesktop (0);
            editor->setVisible (true);
            settle();
        }

        // A parameter change, which always differs from the value before, so that it marks the edit.
        void edit()
        {
            // Alternates between 0.125 and 0.25 so every call really changes the value; setting
            // the value a parameter already holds sends no change and would not mark edited.
            const bool atEdit = parameterValue (processor, "parGlobalWet") == 0.125f;
            setParameter (processor, "parGlobalWet", atEdit ? 0.25f : 0.125f);
        }

        // Reads a factory program's values from a separate processor, to compare against the
        // values after a menu pick.
        static std::vector<float> factoryValues (int program)
        {
            TollyvandrelAudioProcessor reference;
            // currentProgram is set to -1, the value that means no current program, before the
            // program is applied.
            reference.currentProgram = -1;
            reference.setCurrentProgram (program);
            return parameterValues (reference);
        }

        TollyvandrelAudioProcessor processor;
        HostedEditor editor { processor };
        int asked = 0;
        int answer = 1;
    };
} // namespace

TEST_F (ProgramMenu, ListsLoadSaveAndEveryProgram)
{
    if (! haveDisplay())
        GTEST_SKIP() << "needs a display (Xvfb)";

    // Program 4 is made current and renamed, so the menu can be seen to list current names without
    // ticking any entry.
    processor.setCurrentProgram (4);
    processor.changeProgramName (4, "Renamed Four");
    showOnDesktop();

    // Another instance's editor opened later owns the default look until the menu is asked for.
    TollyvandrelAudioProcessor other;
    HostedEditor otherEditor (other);
    // A second editor opened later takes over the default look, so the check after the click shows
    // that the click sets this editor's look back.
    ASSERT_NE (&juce::LookAndFeel::getDefaultLookAndFeel(), editor->textButtonLook.get());

    // Clicking the program button opens the menu as one modal component and makes this editor's
    // textButtonLook the default look.
    editor->buttonClicked (&editor->programButton);
    EXPECT_EQ (modalCount(), 1);
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), editor->textButtonLook.get());

    juce::PopupMenu::MenuItemIterator items (editor->programMenu);
    std::vector<juce::String> top;
    const juce::PopupMenu* presets = nullptr;

    while (items.next())
    {
        const auto& item = items.getItem();
        EXPECT_TRUE (item.isEnabled);
        EXPECT_FALSE (item.isTicked);
        top.push_back (item.isSeparator ? "---" : juce::String (item.itemID) + " " + item.text);

        if (item.subMenu != nullptr)
            presets = item.subMenu.get();
    }

    // Top level: Load with ID 1, Save with ID 2, a separator, then the Presets submenu with ID 0.
    EXPECT_EQ (top, (std::vector<juce::String> { "1 Load Program", "2 Save Program", "---", "0 Presets:" }));
    ASSERT_NE (presets, nullptr);

    juce::PopupMenu::MenuItemIterator programs (*presets);
    int index = 0;

    for (; programs.next(); ++index)
    {
        const auto& item = programs.getItem();
        // Program n has ID 10 + n, so the 32 programs take IDs 10 to 41.
        EXPECT_EQ (item.itemID, 10 + index);
        EXPECT_EQ (item.text, processor.getProgramName (index));
        EXPECT_TRUE (item.isEnabled);
        EXPECT_FALSE (item.isTicked);
        EXPECT_EQ (item.subMenu, nullptr);
    }

    EXPECT_EQ (index, 32);
    EXPECT_EQ (editor->presetsMenu.getNumItems(), 32);
    EXPECT_EQ (processor.getProgramName (4), "Renamed Four");

    // Dismissed: nothing changes, and the button, held down meanwhile, is back to normal.
    const auto before = parameterValues (processor);
    // The button is held down by hand so the test can see that dismissing the menu resets it.
    editor->programButton.setState (juce::Button::buttonDown);
    // Dismissing delivers result 0 through the message loop, which settle then runs.
    juce::PopupMenu::dismissAllActiveMenus();
    settle();

    EXPECT_EQ (modalCount(), 0);
    EXPECT_EQ (editor->programButton.getState(), juce::Button::buttonNormal);
    EXPECT_EQ (parameterValues (processor), before);
    EXPECT_EQ (processor.currentProgram.load(), 4);
}

TEST_F (ProgramMenu, EachResultIsHandledAndTheButtonReturnsToNormal)
{
    struct Case
    {
        int result;
        bool edited;
        int program; // current program afterwards
    };

    // IDs 10 to 41 pick a program, 0 is a dismissal, and 3 and 42 match no item. With answer 1, a
    // pick made over edits is asked about once and then accepted.
    const Case cases[] = {
        { 0, true, 0 },   // dismissed
        { 15, false, 5 }, // a program, no question needed
        { 41, true, 31 }, // the last program, asked and answered "YES"
        { 10, true, 0 },  // the current program is applied again, discarding the edits
        { 42, true, 0 },  // no such item
        { 3, true, 0 },   // no such item
    };

    for (const auto& c : cases)
    {
        // Each case starts with program 0 applied and no edits, after currentProgram is first set
        // to -1.
        processor.currentProgram = -1;
        processor.setCurrentProgram (0);
        processor.edited = false;

        if (c.edited)
            edit();

        // The values after the optional edit, which every result that is not a pick must leave in
        // place.
        const auto edited = parameterValues (processor);
        asked = 0;
        // The button is set to hover so each result can be seen to return it to normal.
        editor->programButton.setState (juce::Button::buttonOver);
        HostRecorder host (processor);

        // The static callback is called directly with a result, as the menu would deliver it,
        // along with the raw editor pointer.
        Editor::programMenuCallback (c.result, editor.editor);

        // For example, 41 with edits asks once, while 15 without edits and 0 with edits do not
        // ask.
        const bool picked = c.result >= 10 && c.result < 42;
        EXPECT_EQ (asked, picked && c.edited ? 1 : 0) << c.result;
        EXPECT_EQ (processor.currentProgram.load(), c.program) << c.result;
        EXPECT_EQ (editor->programButton.getState(), juce::Button::buttonNormal) << c.result;
        // Only picks notify the host, once each, with the new program number.
        EXPECT_EQ (host.programChanges, picked ? std::vector<int> { c.program } : std::vector<int>()) << c.result;

        if (picked)
        {
            EXPECT_FALSE (processor.edited.load()) << c.result;
            EXPECT_EQ (processor.getCurrentName(), processor.getProgramName (c.program)) << c.result;
            // A pick loads the same values a fresh processor has after switching to that program,
            // even when that program was already current, as in case 10.
            EXPECT_EQ (parameterValues (processor), factoryValues (c.program)) << c.result;
        }
        else
        {
            EXPECT_EQ (parameterValues (processor), edited) << c.result;
            EXPECT_EQ (processor.edited.load(), c.edited) << c.result;
        }
    }
}

TEST_F (ProgramMenu, DecliningAPickKeepsTheEditsAndLeavesNoCurrentProgram)
{
    edit();
    const auto before = parameterValues (processor);
    // 0 answers NO.
    answer = 0;
    HostRecorder host (processor);

    // ID 17 picks program 7.
    Editor::programMenuCallback (10 + 7, editor.editor);

    EXPECT_EQ (asked, 1);
    EXPECT_EQ (parameterValues (processor), before);
    EXPECT_TRUE (processor.edited.load());
    // Declining keeps the edits but leaves no current program: both the atomic and
    // getCurrentProgram give -1, and the host hears nothing.
    EXPECT_EQ (processor.currentProgram.load(), -1);
    EXPECT_EQ (processor.getCurrentProgram(), -1);
    EXPECT_TRUE (host.programChanges.empty());
    EXPECT_EQ (editor->programButton.getState(), juce::Button::buttonNormal);
}

TEST_F (ProgramMenu, ANullEditorChangesNothing)
{
    edit();
    const auto before = parameterValues (processor);

    // Dismiss, Load, Save, and the first and last programs: with a null editor none of these asks
    // anything or changes the processor.
    for (const int result : { 0, 1, 2, 10, 41 })
        Editor::programMenuCallback (result, nullptr);

    EXPECT_EQ (asked, 0);
    EXPECT_EQ (parameterValues (processor), before);
    // Program 0, current since the fixture was built, stays current.
    EXPECT_EQ (processor.currentProgram.load(), 0);
    EXPECT_TRUE (processor.edited.load());
}

TEST_F (ProgramMenu, LoadAndSaveOpenTheirDialogs)
{
    if (! haveDisplay())
        GTEST_SKIP() << "needs a display (Xvfb)";

    ASSERT_EQ (editor->fileChooser, nullptr);
    editor->programButton.setState (juce::Button::buttonDown);

    Editor::programMenuCallback (1, editor.editor);
    // Load creates a file chooser, and the button is already back to normal before the dialog
    // returns.
    ASSERT_NE (editor->fileChooser, nullptr);
    const auto* loadDialog = editor->fileChooser.get();
    EXPECT_EQ (editor->programButton.getState(), juce::Button::buttonNormal);
    settle();

    // The save dialog takes the load dialog's place; the chooser it replaces never calls back.
    Editor::programMenuCallback (2, editor.editor);
    ASSERT_NE (editor->fileChooser, nullptr);
    EXPECT_NE (editor->fileChooser.get(), loadDialog);
    settle();

    // Dropping the chooser closes its dialog, and after a dispatch no modal component is left.
    editor->fileChooser.reset();
    settle();
    EXPECT_EQ (modalCount(), 0);
}

TEST_F (ProgramMenu, ClosingTheEditorWhileTheMenuIsOpenIsSafe)
{
    if (! haveDisplay())
        GTEST_SKIP() << "needs a display (Xvfb)";

    showOnDesktop();
    edit();
    const auto before = parameterValues (processor);

    editor->buttonClicked (&editor->programButton);
    ASSERT_EQ (modalCount(), 1);

    // The menu's result arrives after the editor has gone, with a null editor.
    editor.close();
    settle();

    // The menu went with the editor and nothing was applied, so program 0 is still current.
    EXPECT_EQ (modalCount(), 0);
    EXPECT_EQ (parameterValues (processor), before);
    EXPECT_EQ (processor.currentProgram.load(), 0);
}

TEST_F (ProgramMenu, TheQuestionIsAskedOnlyWhenThereAreEditsAndItIsWanted)
{
    struct Case
    {
        bool edited;
        int disableAlert, answer;
        int asked, result, disableAlertAfter;
    };

    // Each row is edited, disableAlert and answer, followed by the expected asked, result and
    // disableAlert afterwards. With no edits, or with disableAlert at 1, 1 comes back without
    // asking. Otherwise the answer is returned, and only answer 2 sets disableAlert to 1.
    const Case cases[] = {
        { false, 0, 0, 0, 1, 0 }, { true, 1, 0, 0, 1, 1 }, { true, 0, 1, 1, 1, 0 },
        { true, 0, 2, 1, 2, 1 },  { true, 0, 0, 1, 0, 0 },
    };

    for (const auto& c : cases)
    {
        processor.edited = c.edited;
        processor.disableAlert = c.disableAlert;
        answer = c.answer;
        asked = 0;

        EXPECT_EQ (editor->confirmProgramChange(), c.result) << c.edited << c.disableAlert << c.answer;
        EXPECT_EQ (asked, c.asked) << c.edited << c.disableAlert << c.answer;
        EXPECT_EQ (processor.disableAlert.load(), c.disableAlertAfter) << c.edited << c.disableAlert << c.answer;
    }
}

TEST_F (ProgramMenu, DontAskAgainOutlivesASavedAndRestoredState)
{
    // Answer 2 is "YES - Don't ask again", so the first pick also sets disableAlert.
    answer = 2;
    edit();
    Editor::programMenuCallback (10 + 3, editor.editor);
    ASSERT_EQ (asked, 1);
    ASSERT_EQ (processor.currentProgram.load(), 3);

    // The second pick also has edits, yet asked stays 1 because the question is switched off.
    edit();
    Editor::programMenuCallback (10 + 4, editor.editor);
    EXPECT_EQ (asked, 1);

    // disableAlert travels in the host state, so a processor restored from that state does not ask
    // either.
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    TollyvandrelAudioProcessor restored;
    restored.setStateInformation (state.getData(), (int) state.getSize());
    HostedEditor restoredEditor (restored);
    // Had the question come here, it would count to 2 and answer NO, leaving the program
    // unchanged.
    restoredEditor->askProgramChange = [this]
    {
        ++asked;
        return 0;
    };

    setParameter (restored, "parGlobalWet", 0.5f);
    // The restored processor is on program 4, so Next moves it to 5 without asking.
    restoredEditor->buttonClicked (&restoredEditor->nextProgramButton);
    EXPECT_EQ (asked, 1);
    EXPECT_EQ (restored.currentProgram.load(), 5);
}

TEST_F (ProgramMenu, ASecondQuestionIsRefusedWhileOneIsOpen)
{
    TollyvandrelAudioProcessor other;
    HostedEditor otherEditor (other);
    other.edited = true;
    int inner = -1, otherInner = -1;

    // While the first box is open, the same editor and another instance's editor ask again.
    editor->askProgramChange = [&]
    {
        ++asked;
        inner = editor->confirmProgramChange();
        otherInner = otherEditor->confirmProgramChange();
        return 1;
    };
    otherEditor->askProgramChange = [this]
    {
        ++asked;
        return 1;
    };

    edit();
    EXPECT_EQ (editor->confirmProgramChange(), 1);
    EXPECT_EQ (asked, 1);
    EXPECT_EQ (inner, 0);
    EXPECT_EQ (otherInner, 0);

    // Once answered, asking works again.
    EXPECT_EQ (otherEditor->confirmProgramChange(), 1);
    EXPECT_EQ (asked, 2);
}

TEST_F (ProgramMenu, AnEditorClosedDuringTheQuestionIsNotTouched)
{
    // The host closes the window while the box runs its message loop; the user then says "YES".
    const std::function<void()> changes[] = {
        [this] { Editor::programMenuCallback (10 + 6, editor.editor); },
        [this] { editor->buttonClicked (&editor->nextProgramButton); },
        [this] { editor->buttonClicked (&editor->previousProgramButton); },
    };

    for (const auto& change : changes)
    {
        // An editor closed in the previous round is opened again through the processor.
        if (editor.editor == nullptr)
            editor.editor = dynamic_cast<Editor*> (processor.createEditorIfNeeded());

        editor->stopTimer();
        // The question closes the editor and only then answers 2, "YES - Don't ask again".
        editor->askProgramChange = [this]
        {
            editor.close();
            return 2;
        };

        processor.setCurrentProgram (0);
        edit();
        const auto before = parameterValues (processor);
        const int program = processor.currentProgram.load();

        // Changes the program in one of three ways: the menu picks program 6, or the Next or
        // Previous button is clicked.
        change();

        EXPECT_EQ (editor.editor, nullptr);
        EXPECT_EQ (parameterValues (processor), before);
        EXPECT_TRUE (processor.edited.load());
        EXPECT_EQ (processor.disableAlert.load(), 0);
        // The late answer is not acted on: the values and edits stay, disableAlert stays 0 despite
        // answer 2, and the program is either unchanged or -1.
        EXPECT_TRUE (processor.currentProgram.load() == program || processor.currentProgram.load() == -1);
    }
}

TEST_F (ProgramMenu, TheRealBoxAsksAndIsAnswered)
{
    if (! haveDisplay())
        GTEST_SKIP() << "needs a display (Xvfb)";

    showOnDesktop();
    // Clearing askProgramChange makes confirmProgramChange show the real message box.
    editor->askProgramChange = nullptr;
    edit();

    // The answerer clicks the named button when the box appears and records the box's title,
    // buttons and look.
    AlertAnswerer answerer ("YES - Don't ask again");
    const int result = editor->confirmProgramChange();

    EXPECT_EQ (answerer.title, "Selecting a preset cancels any edits!");
    EXPECT_EQ (answerer.buttons, juce::StringArray ({ "YES", "YES - Don't ask again", "NO" }));
    EXPECT_EQ (answerer.look, editor->textButtonLook.get());
    // Result 2 comes from the second button, which also sets disableAlert to 1.
    EXPECT_EQ (result, 2);
    EXPECT_EQ (processor.disableAlert.load(), 1);
    settle();
    EXPECT_EQ (modalCount(), 0);
}
