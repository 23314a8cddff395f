// Program files: what the save and load completion steps write and read, and the files they refuse. The
// dialogs themselves are not driven; the steps get the file a dialog would have returned.

#include "editor/ProgramFiles.h"
#include "support/EditorTestUtilities.h"
#include "support/HostRecorder.h"
#include "support/ProcessorTestUtilities.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <cstdlib>
#include <sys/stat.h>
#include <vector>

using namespace testing_utilities;

namespace
{
    using Processor = TollyvandrelAudioProcessor;

    // Writes the bytes exactly as given, with no text conversion, so invalid UTF-8 and NUL bytes
    // reach the file. A failed ASSERT here returns from this helper only; the calling test carries
    // on.
    void writeBytes (const juce::File& file, const std::string& bytes)
    {
        ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size())) << file.getFullPathName();
    }

    // The name's bytes go in as they are, valid UTF-8 or not.
    std::string programText (const std::string& name, float wet)
    {
        // Builds a single-element program with CRLF line ends and the root tag the saved files
        // use, holding only a program number, a name and the wet value. std::to_string writes six
        // decimals, so 0.9 becomes "0.900000".
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<TOLLYVANDREL_4.0 currentProgram=\"3\" currentName=\"" +
               name + "\" parGlobalWet=\"" + std::to_string (wet) + "\"/>\r\n";
    }

    // Each test gets a processor, an editor hosted on it and a private temporary folder. The
    // editor's message box and program-change question are replaced by lambdas that record into
    // told and count in asked.
    class ProgramFilesTest : public ::testing::Test
    {
    protected:
        ProgramFilesTest()
        {
            // mkdtemp, because tests run side by side and a name picked before creating it can be picked twice.
            const auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                     .getChildFile ("tollyvandrel-programs-XXXXXX");
            std::string path = pattern.getFullPathName().toStdString();
            // mkdtemp fills in the XXXXXX in place, which is why a mutable std::string is passed.
            // A failure throws from the constructor, and gtest reports that as a failure of the
            // test.
            if (::mkdtemp (path.data()) == nullptr)
                throw std::runtime_error ("no temporary folder at " + path);

            folder = juce::File (path);
            // Stopping the editor's timer keeps timer callbacks from running between the steps a
            // test checks.
            editor->stopTimer();
            // Title and message are joined with a newline, so one contains() call can find the
            // path or the reason anywhere in what the user was told.
            editor->tellUser = [this] (const juce::String& title, const juce::String& message)
            { told.push_back (title + "\n" + message); };
            // Every question is counted and answered 0; the tests below expect the count to stay 0
            // because loading a file does not ask.
            editor->askProgramChange = [this]
            {
                ++asked;
                return 0;
            };
        }

        // The editor is closed before the folder is deleted; members are destroyed in reverse
        // order, so the processor outlives its editor.
        ~ProgramFilesTest() override
        {
            editor.close();
            folder.deleteRecursively();
        }

        // Lists the files and folders directly inside the temporary folder, without recursing,
        // sorted case-sensitively so the comparisons do not depend on directory order.
        juce::StringArray filesInFolder() const
        {
            juce::StringArray names;

            for (const auto& entry :
                 juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
                names.add (entry.getFile().getFileName());

            names.sort (false);
            return names;
        }

        juce::File folder;
        Processor processor;
        // Built from processor, so it has to be declared after it.
        HostedEditor editor { processor };
        std::vector<juce::String> told;
        int asked = 0;
    };
} // namespace

TEST_F (ProgramFilesTest, SavedFileIsADocumentOfTheStateElement)
{
    const auto file = folder.getChildFile ("Monks.pgm");
    // edited is set first so the test can see that a successful save clears it.
    processor.edited = true;

    editor->saveProgramFile (file);

    EXPECT_FALSE (processor.edited.load());
    EXPECT_TRUE (told.empty());

    juce::MemoryBlock bytes;
    // The file is read as raw bytes so the line endings can be checked exactly.
    ASSERT_TRUE (file.loadFileAsData (bytes));
    const auto text = bytes.toString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text.substring (0, 60);

    // Every line ends in "\r\n" and the lines are wrapped.
    const auto lines = juce::StringArray::fromTokens (text, "\n", "");
    EXPECT_GT (lines.size(), 100);

    // The last piece after the final newline is skipped; every line before it must end in a
    // carriage return.
    for (int i = 0; i < lines.size() - 1; ++i)
        ASSERT_TRUE (lines[i].endsWithChar ('\r')) << i;

    auto root = juce::parseXML (text);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "TOLLYVANDREL_4.0");
    // One attribute for each of the 496 parameters, plus four more on the root element.
    EXPECT_EQ (root->getNumAttributes(), 4 + 496);
    EXPECT_EQ (root->getStringAttribute ("currentName"), "Many Monks");
    EXPECT_EQ (filesInFolder(), juce::StringArray ("Monks.pgm")) << "no temporary file is left behind";
}

TEST_F (ProgramFilesTest, SavingAndLoadingRestoresEverythingWithoutAsking)
{
    scatterParameters (processor);
    processor.setCurrentName ("Crowd Of Ten");
    processor.currentProgram = 7;
    processor.disableAlert = 1;
    processor.uiHeight = 500;
    // The snapshot is taken after the parameters and these fields are changed, so the round trip
    // is compared against values that differ from a fresh processor's.
    const auto saved = snapshotOf (processor);
    const auto file = folder.getChildFile ("crowd"); // used as given: no extension is added

    editor->saveProgramFile (file);
    ASSERT_TRUE (file.existsAsFile());

    // A second processor with its own editor receives the file, so nothing restored can come from
    // state already held by the source processor.
    Processor target;
    HostedEditor targetEditor (target);
    targetEditor->stopTimer();
    int targetAsked = 0;
    targetEditor->askProgramChange = [&targetAsked]
    {
        ++targetAsked;
        return 0;
    };
    // The target is given edits before the load, so a question could be asked; targetAsked shows
    // that none is.
    setParameter (target, "parGlobalWet", 0.03f);
    ASSERT_TRUE (target.edited.load());
    // programLoaded is cleared so that seeing it set afterwards proves the load set it.
    target.programLoaded = false;
    // The recorder is attached before the load so that the program change the load reports to the
    // host is captured.
    HostRecorder host (target);

    targetEditor->loadProgramFile (file);

    EXPECT_EQ (snapshotOf (target), saved);
    EXPECT_EQ (targetAsked, 0);
    EXPECT_FALSE (target.edited.load());
    EXPECT_TRUE (target.programLoaded.load());
    EXPECT_EQ (targetEditor->getHeight(), 500) << "an open editor takes the stored height";
    // The host hears exactly one program change, to the stored program 7.
    EXPECT_EQ (host.programChanges, std::vector<int> { 7 });

    // A saved program with the warning on switches it back on.
    processor.disableAlert = 0;
    // Saving over the same file replaces it; the second load then sets disableAlert back to 0 in a
    // target that still held 1 from the first load.
    editor->saveProgramFile (file);
    targetEditor->loadProgramFile (file);
    EXPECT_EQ (target.disableAlert.load(), 0);
}

TEST_F (ProgramFilesTest, CancelledDialogsTouchNoFileAndClearTheEdits)
{
    const auto before = snapshotOf (processor);

    processor.edited = true;
    // A default juce::File is what a cancelled dialog hands over. The save still clears edited,
    // but it writes nothing and tells the user nothing.
    editor->saveProgramFile (juce::File());
    EXPECT_FALSE (processor.edited.load());
    EXPECT_TRUE (told.empty());
    EXPECT_TRUE (filesInFolder().isEmpty());

    processor.edited = true;
    // A cancelled load also clears edited, while every other value stays as it was before.
    editor->loadProgramFile (juce::File());
    EXPECT_FALSE (processor.edited.load());
    EXPECT_EQ (snapshotOf (processor), before);
}

TEST_F (ProgramFilesTest, FailedSaveIsToldWithThePathAndTheReason)
{
    const auto regularFile = folder.getChildFile ("plain.txt");
    writeBytes (regularFile, "not a folder");
    // A folder called taken.pgm sits on the first save path itself.
    folder.getChildFile ("taken.pgm").createDirectory();

    struct Case
    {
        juce::File target;
        juce::String reason;
    };

    // Three ways for a save to fail: the target is a folder, a parent in the path is a regular
    // file, and a parent folder does not exist. The last two reasons are the system's error texts
    // for those cases.
    const Case cases[] = {
        { folder.getChildFile ("taken.pgm"), "A folder of that name is in the way." },
        { regularFile.getChildFile ("inside.pgm"), "Not a directory" },
        { folder.getChildFile ("missing").getChildFile ("program.pgm"), "No such file or directory" },
    };

    for (const auto& c : cases)
    {
        told.clear();
        processor.edited = true;

        editor->saveProgramFile (c.target);

        // Each failed save produces exactly one message, and it carries both the full path and the
        // reason.
        ASSERT_EQ (told.size(), 1u) << c.target.getFullPathName();
        EXPECT_TRUE (told[0].contains (c.target.getFullPathName())) << told[0];
        EXPECT_TRUE (told[0].contains (c.reason)) << told[0];
        // edited is cleared even when the save fails.
        EXPECT_FALSE (processor.edited.load());
    }

    // The blocking folder is left in place, and no partial or temporary file is added beside it.
    EXPECT_TRUE (folder.getChildFile ("taken.pgm").isDirectory());
    EXPECT_EQ (filesInFolder(), juce::StringArray ({ "plain.txt", "taken.pgm" }));
}

TEST_F (ProgramFilesTest, RefusedFilesChangeNothing)
{
    // A valid program elsewhere, which an entity might try to pull in.
    const auto leaked = folder.getChildFile ("other.pgm");
    writeBytes (leaked, programText ("Leaked", 0.9f));

    // A valid start for the oversize case, so that only its size can make it fail.
    const std::string validHead = programText ("Too Large", 0.9f);

    struct Case
    {
        const char* what;
        std::function<juce::File()> make;
    };

    // Returns a maker that writes the text into a named file when it is called, so each file is
    // created only when its own case runs, in list order.
    auto withText = [this] (const char* name, std::string text)
    {
        return [this, name, text]
        {
            const auto file = folder.getChildFile (name);
            writeBytes (file, text);
            return file;
        };
    };

    // Every case gives a file that ProgramFiles::read must refuse: missing, a folder, empty, not
    // XML, cut off inside the root tag, using an external or self-referencing entity, one byte
    // over the limit, a FIFO, or a name holding invalid UTF-8.
    const Case cases[] = {
        { "missing file", [this] { return folder.getChildFile ("absent.pgm"); } },
        { "folder",
          [this]
          {
              const auto dir = folder.getChildFile ("dir.pgm");
              dir.createDirectory();
              return dir;
          } },
        { "empty file", withText ("empty.pgm", "") },
        { "not xml", withText ("words.pgm", "just some words\r\n") },
        { "cut short", withText ("short.pgm", programText ("Cut", 0.9f).substr (0, 70)) },
        { "external entity",
          withText ("entity.pgm", "<?xml version=\"1.0\"?>\r\n<!DOCTYPE TOLLYVANDREL_4.0 [<!ENTITY name SYSTEM \"" +
                                      leaked.getFullPathName().toStdString() +
                                      "\">]>\r\n<TOLLYVANDREL_4.0 currentName=\"&name;\" parGlobalWet=\"0.9\"/>\r\n") },
        { "entity loop", withText ("loop.pgm", "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY e \"x&e;\">]>"
                                               "<x currentName=\"&e;\" parGlobalWet=\"0.9\"/>") },
        { "larger than 16 MB",
          withText ("large.pgm",
                    validHead + std::string ((size_t) ProgramFiles::maximumFileSize + 1 - validHead.size(), ' ')) },
        { "named pipe",
          [this]
          {
              const auto pipe = folder.getChildFile ("pipe.pgm");
              // mkfifo returns 0 on success; an EXPECT inside the lambda records a failure without
              // stopping the remaining cases.
              EXPECT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
              return pipe;
          } },
        { "a byte that is never utf-8", withText ("ff.pgm", programText ("Bad \xff Byte", 0.9f)) },
        { "overlong encoding", withText ("overlong.pgm", programText ("Bad \xc0\xaf Slash", 0.9f)) },
        { "surrogate", withText ("surrogate.pgm", programText ("Bad \xed\xa0\x80 Half", 0.9f)) },
        { "lone continuation byte", withText ("lone.pgm", programText ("Bad \x80 Byte", 0.9f)) },
    };

    // Before each case, edits are marked and programLoaded is cleared. Then read is checked
    // directly, and the editor's load path is run on the same file.
    for (const auto& c : cases)
    {
        const auto file = c.make();
        processor.programLoaded = false;
        processor.edited = true;
        const auto before = snapshotOf (processor);

        EXPECT_EQ (ProgramFiles::read (file), nullptr) << c.what;
        editor->loadProgramFile (file);

        // Nothing reaches the processor: the snapshot is unchanged and programLoaded stays false.
        // edited is cleared as it is for a cancelled dialog, and no question is asked.
        EXPECT_EQ (snapshotOf (processor), before) << c.what;
        EXPECT_FALSE (processor.programLoaded.load()) << c.what;
        EXPECT_FALSE (processor.edited.load()) << c.what;
        EXPECT_EQ (asked, 0);
    }
}

TEST_F (ProgramFilesTest, SizeLimitIsInclusive)
{
    const std::string head = programText ("Just Fits", 0.25f);
    const auto file = folder.getChildFile ("limit.pgm");
    // Spaces after the root element bring the file to exactly maximumFileSize bytes, one byte less
    // than the refused case above.
    writeBytes (file, head + std::string ((size_t) ProgramFiles::maximumFileSize - head.size(), ' '));
    ASSERT_EQ (file.getSize(), ProgramFiles::maximumFileSize);

    editor->loadProgramFile (file);

    // The name and the wet value both arrive, so a file at the limit is applied.
    EXPECT_EQ (processor.getCurrentName(), "Just Fits");
    EXPECT_FLOAT_EQ (parameterValue (processor, "parGlobalWet"), 0.25f);
}

TEST_F (ProgramFilesTest, FileTextIsReadLikeTheHostsState)
{
    // Malformed or odd text: a program file is applied exactly when the same text as host state would be.
    const std::string name = "currentName=\"";
    // Inserts the raw bytes straight after the opening quote of currentName, so they become the
    // start of the name.
    auto insertIntoName = [&name] (std::string text, const std::string& bytes)
    { return text.insert (text.find (name) + name.size(), bytes); };

    const std::string valid = programText ("Plain", 0.5f);
    const std::vector<std::string> texts = {
        valid,
        insertIntoName (valid, "\xc3\xa9"),         // é
        insertIntoName (valid, "\xf0\x9f\x8e\xb5"), // a four-byte character
        insertIntoName (valid, "\xe2\x82"),         // truncated, followed by text
        insertIntoName (valid, "\xc3\x28"),         // a lead byte without its continuation
        insertIntoName (valid, "\x80"),             // a lone continuation byte
        insertIntoName (valid, "\xf8\x88\x80\x80\x80"),
        valid + "\xe2\x82", // cut at the very end
        valid.substr (0, 60) + std::string (1, '\0') + valid.substr (60),
    };

    // Each text goes two ways: packed as host state into one processor, and written as a file
    // loaded into another. Both processors must then agree on whether a program loaded, on the
    // parameter values and on the name.
    for (size_t i = 0; i < texts.size(); ++i)
    {
        Processor viaHost;
        viaHost.programLoaded = false;
        // packedState turns the raw text into the block that setStateInformation is given.
        const auto packed = packedState (texts[i]);
        viaHost.setStateInformation (packed.getData(), (int) packed.getSize());

        const auto file = folder.getChildFile ("text" + juce::String (i) + ".pgm");
        writeBytes (file, texts[i]);
        Processor viaFile;
        viaFile.programLoaded = false;
        // The file route goes through an editor, so this processor gets one; the host route needs
        // none.
        HostedEditor fileEditor (viaFile);
        fileEditor->loadProgramFile (file);

        EXPECT_EQ (viaFile.programLoaded.load(), viaHost.programLoaded.load()) << i;
        EXPECT_EQ (snapshotOf (viaFile).values, snapshotOf (viaHost).values) << i;
        EXPECT_EQ (viaFile.getCurrentName(), viaHost.getCurrentName()) << i;
    }
}
