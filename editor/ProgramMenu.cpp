// The program menu, the question before a program change discards edits, and the program-file dialogs.

#include "editor/PluginEditor.h"

#include "core/PluginProcessor.h"
#include "editor/ProgramFiles.h"
#include "editor/SharedDefaultLook.h"

namespace
{
    // A native dialog for "*.pgm" files that starts in the user's home folder.
    std::unique_ptr<juce::FileChooser> makeProgramFileChooser (const juce::String& title)
    {
        return std::make_unique<juce::FileChooser> (
            title, juce::File::getSpecialLocation (juce::File::userHomeDirectory), "*.pgm", true, false, nullptr);
    }

    int askWithWarningBox()
    {
        return juce::AlertWindow::showYesNoCancelBox (
            juce::MessageBoxIconType::WarningIcon, "Selecting a preset cancels any edits!", "Do you want to proceed?",
            "YES", "YES - Don't ask again", "NO", nullptr, nullptr);
    }

    void showProblem (const juce::String& title, const juce::String& message)
    {
        juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                          .withIconType (juce::MessageBoxIconType::WarningIcon)
                                          .withTitle (title)
                                          .withMessage (message)
                                          .withButton ("OK"),
                                      nullptr);
    }

    // Process-wide: the question runs a modal loop, and a second one nested inside it (from this editor or
    // another instance's) could only be answered in the wrong order.
    bool questionOpen = false;
} // namespace

void TollyvandrelAudioProcessorEditor::showProgramMenu()
{
    // The menu has no look of its own; this editor's becomes the default if another editor's was.
    SharedDefaultLook::install (*textButtonLook);

    presetsMenu.clear();

    for (int i = 0; i < audioProcessor.getNumPrograms(); ++i)
        presetsMenu.addItem (firstProgramItem + i, audioProcessor.getProgramName (i), true, false);

    programMenu.clear();
    programMenu.addItem (loadProgramItem, "Load Program", true, false);
    programMenu.addItem (saveProgramItem, "Save Program", true, false);
    programMenu.addSeparator();
    programMenu.addSubMenu ("Presets:", presetsMenu, true);

    programMenu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&programButton),
                               juce::ModalCallbackFunction::forComponent (programMenuCallback, this));
}

void TollyvandrelAudioProcessorEditor::programMenuCallback (int result, TollyvandrelAudioProcessorEditor* editor)
{
    if (editor == nullptr)
        return;

    // The question below runs a message loop in which the host may close the editor.
    juce::Component::SafePointer<TollyvandrelAudioProcessorEditor> alive (editor);
    auto& processor = editor->audioProcessor;
    const int program = result - firstProgramItem;

    if (juce::isPositiveAndBelow (program, processor.getNumPrograms()))
    {
        // With no current program, the program is applied even when it is the one in use: a pick discards edits.
        processor.currentProgram = -1;

        if (editor->confirmProgramChange() != 0)
            editor->changeProgram (program);
    }
    else if (result == loadProgramItem)
    {
        editor->loadProgram();
    }
    else if (result == saveProgramItem)
    {
        editor->saveProgram();
    }

    if (alive != nullptr)
        alive->programButton.setState (juce::Button::buttonNormal);
}

int TollyvandrelAudioProcessorEditor::confirmProgramChange()
{
    if (! audioProcessor.edited.load())
        return 1;

    if (audioProcessor.disableAlert.load() != 0)
        return 1;

    if (questionOpen)
        return 0;

    // The blocking box runs a nested message loop: the host may delete this editor (and the question's
    // function with it) before it returns.
    juce::Component::SafePointer<TollyvandrelAudioProcessorEditor> alive (this);
    const auto ask = askProgramChange != nullptr ? askProgramChange : std::function<int()> (askWithWarningBox);
    int answer = 0;

    {
        const juce::ScopedValueSetter<bool> asking (questionOpen, true);
        answer = ask();
    }

    if (alive == nullptr)
        return 0;

    if (answer == 2)
    {
        audioProcessor.disableAlert = 1;
        return 2;
    }

    return answer == 1 ? 1 : 0;
}

void TollyvandrelAudioProcessorEditor::changeProgram (int index)
{
    audioProcessor.setCurrentProgram (index);
    audioProcessor.edited = false;
    tellHostTheProgram();
}

void TollyvandrelAudioProcessorEditor::tellHostTheProgram()
{
    // Hosts show the program through the wrapper's program parameter, which follows a change made here only
    // when told. There is nothing to show for no program (-1) or an index a loaded file brought.
    if (juce::isPositiveAndBelow (audioProcessor.getCurrentProgram(), audioProcessor.getNumPrograms()))
        audioProcessor.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withProgramChanged (true));
}

void TollyvandrelAudioProcessorEditor::loadProgram()
{
    fileChooser = makeProgramFileChooser ("Please select the file you want to LOAD...");

    // The editor owns the chooser, and a deleted chooser never calls back.
    fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [this] (const juce::FileChooser& chooser) { loadProgramFile (chooser.getResult()); });
}

void TollyvandrelAudioProcessorEditor::saveProgram()
{
    fileChooser = makeProgramFileChooser ("Please choose the file to SAVE...");

    fileChooser->launchAsync (juce::FileBrowserComponent::saveMode,
                              [this] (const juce::FileChooser& chooser) { saveProgramFile (chooser.getResult()); });
}

void TollyvandrelAudioProcessorEditor::loadProgramFile (const juce::File& file)
{
    // A cancelled dialog gives an empty file, which reads as nothing.
    if (auto element = ProgramFiles::read (file))
    {
        audioProcessor.loadStateFromXml (element.get());
        tellHostTheProgram();
    }

    programNameLabel.repaint();
    audioProcessor.edited = false;
}

void TollyvandrelAudioProcessorEditor::saveProgramFile (const juce::File& file)
{
    // Filled whatever the answer: writing the state is what clears the edits.
    juce::XmlElement element ("save");
    audioProcessor.writeStateXml (element);

    if (file != juce::File())
    {
        const auto result = ProgramFiles::write (file, element);

        if (result.failed())
        {
            const auto tell = tellUser != nullptr ? tellUser : showProblem;
            tell ("The program could not be saved",
                  "It could not be written to\n" + file.getFullPathName() + "\n\n" + result.getErrorMessage());
        }
    }

    audioProcessor.edited = false;
}
