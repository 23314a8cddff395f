// The state element, the host state bytes and how bad input is refused or mended.

#include "core/ParameterTable.h"
#include "core/PluginProcessor.h"
#include "core/StateDocument.h"
#include "support/EditorTestUtilities.h"
#include "support/ProcessorTestUtilities.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <string>
#include <cstring>
#include <thread>
#include <vector>

using namespace testing_utilities;

namespace
{
    using Processor = TollyvandrelAudioProcessor;

    // Overwrites bytes 4 to 7, the length field of the packed state, with the given value in
    // little-endian order; a negative length such as -20 is stored as its two's-complement bit
    // pattern.
    juce::MemoryBlock withLengthField (juce::MemoryBlock block, int length)
    {
        const auto field = juce::ByteOrder::swapIfBigEndian ((juce::uint32) length);
        std::memcpy (static_cast<char*> (block.getData()) + 4, &field, 4);
        return block;
    }

    std::string textOf (const juce::MemoryBlock& state)
    {
        // Skips the 8-byte header and drops the terminating zero, leaving the XML text; the block
        // must hold at least 9 bytes.
        return std::string (static_cast<const char*> (state.getData()) + 8, state.getSize() - 9);
    }

    juce::MemoryBlock stateBytes (Processor& processor)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    // A named state element that sets one attribute and nothing else.
    juce::XmlElement namedElementWith (const juce::String& attribute, const juce::String& value)
    {
        // The tag is arbitrary because any root tag is accepted; a name is set because a state
        // with an empty name applies only the leading attributes.
        juce::XmlElement element ("anything");
        element.setAttribute ("currentName", "Test");
        element.setAttribute (attribute, value);
        return element;
    }
} // namespace

TEST (StateXml, HostStateRoundTripRestoresEverything)
{
    Processor source;
    scatterParameters (source);
    source.setCurrentName ("Round Trip");
    // Non-default values in every stored field, so a round trip that loses any of them fails.
    source.currentProgram = 7;
    source.uiHeight = 500;
    source.disableAlert = 1;
    source.edited = true;

    const auto block = stateBytes (source);
    EXPECT_FALSE (source.edited) << "saving clears the edited flag";

    Processor target;
    // Set beforehand so the test can see that loading clears it.
    target.edited = true;
    target.setStateInformation (block.getData(), (int) block.getSize());

    const auto expected = snapshotOf (source);
    const auto restored = snapshotOf (target);
    EXPECT_EQ (restored.values, expected.values);
    EXPECT_EQ (restored.name, "Round Trip");
    EXPECT_EQ (restored.program, 7);
    EXPECT_EQ (restored.height, 500);
    EXPECT_EQ (restored.alert, 1);
    EXPECT_TRUE (target.programLoaded);
    EXPECT_FALSE (target.edited);
}

TEST (StateXml, HostStateBytesArePackedOneLineXml)
{
    Processor processor;
    const auto block = stateBytes (processor);
    const auto* bytes = static_cast<const char*> (block.getData());
    const auto size = block.getSize();

    // Layout: four magic bytes, a little-endian length at bytes 4 to 7, the text from byte 8, and
    // a zero byte at the end, so the length is size - 9.
    ASSERT_GT (size, 9u);
    EXPECT_EQ (std::memcmp (bytes, "VC2!", 4), 0);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) (size - 9));
    EXPECT_EQ (bytes[size - 1], 0);

    const juce::String text (bytes + 8, size - 9);
    // The declaration and the root start tag sit on one line, separated by a single space.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <TOLLYVANDREL_4.0 "));
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));

    // Old content of the destination is replaced, not appended to.
    juce::MemoryBlock reused (100000, true);
    // The destination starts as 100000 zeroed bytes; the result must equal a fresh save byte for
    // byte, so nothing of its earlier size or content remains.
    processor.getStateInformation (reused);
    EXPECT_EQ (reused, block);
}

TEST (StateXml, WrittenElementHasFixedTagOrderAndNumberFormat)
{
    Processor processor;
    processor.setPopulation (50);
    processor.uiHeight = 400;
    processor.currentProgram = -1;
    processor.edited = true;

    juce::XmlElement element ("save");
    processor.writeStateXml (element);

    EXPECT_EQ (element.getTagName(), "TOLLYVANDREL_4.0");
    EXPECT_FALSE (processor.edited);
    // Four leading attributes, then one per parameter and nothing else.
    ASSERT_EQ (element.getNumAttributes(), 4 + ParameterTable::numParameters);

    const char* leading[] = { "uiHeight", "currentProgram", "currentName", "disableAlert" };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (element.getAttributeName (i), leading[i]);

    const auto& parameters = processor.getParameters();
    // Parameter attributes follow getParameters order and use each parameter's ID as the attribute
    // name.
    for (int i = 0; i < parameters.size(); ++i)
        EXPECT_EQ (element.getAttributeName (4 + i),
                   dynamic_cast<juce::AudioProcessorParameterWithID*> (parameters[i])->paramID);

    EXPECT_EQ (element.getStringAttribute ("uiHeight"), "400");
    // -1 is written as it stands, with no range applied.
    EXPECT_EQ (element.getStringAttribute ("currentProgram"), "-1");
    EXPECT_EQ (element.getStringAttribute ("currentName"), "Many Monks");
    // The float value is printed with double-precision digits rather than rounded to float's
    // shorter form.
    EXPECT_EQ (element.getStringAttribute ("parPopulation"), "0.8333333134651184");
    // Whole values keep one decimal place: 1.0 and 0.0, not 1 and 0.
    EXPECT_EQ (element.getStringAttribute ("parRandUpper"), "1.0");
    EXPECT_EQ (element.getStringAttribute ("parSolo"), "0.0");
}

TEST (StateXml, ProgramFileTextRoundTrips)
{
    Processor source;
    scatterParameters (source);
    source.setCurrentName ("File");

    juce::XmlElement element ("save");
    source.writeStateXml (element);
    const auto text = element.toString(); // the default format program files are written with

    // toString's default format breaks lines with CRLF, unlike the one-line host state;
    // writeStateXml renamed the element, so no save tag remains.
    EXPECT_TRUE (text.contains ("\r\n"));
    EXPECT_FALSE (text.contains ("<save"));

    Processor target;
    // parseStateDocument must accept this multi-line form too; it returns null only when it
    // refuses the text.
    auto parsed = parseStateDocument (text);
    ASSERT_NE (parsed, nullptr);
    target.loadStateFromXml (parsed.get());
    EXPECT_EQ (snapshotOf (target).values, snapshotOf (source).values);
    EXPECT_EQ (target.getCurrentName(), "File");
}

TEST (StateXml, EmptyNameTakesOnlyTheLeadingAttributes)
{
    Processor source;
    scatterParameters (source);
    // With an empty name the loader takes uiHeight, currentProgram and disableAlert, but leaves
    // parameters, programLoaded and edited as they were.
    source.setCurrentName ({});
    source.uiHeight = 600;
    source.currentProgram = 12;
    source.disableAlert = 1;
    const auto block = stateBytes (source);

    Processor target;
    const auto before = snapshotOf (target);
    // The flags are set opposite to what a full load would leave, so an unwanted full load shows.
    target.programLoaded = false;
    target.edited = true;
    target.setStateInformation (block.getData(), (int) block.getSize());

    EXPECT_EQ (snapshotOf (target).values, before.values);
    EXPECT_EQ (target.getCurrentName(), "");
    EXPECT_EQ (target.uiHeight, 600);
    EXPECT_EQ (target.currentProgram, 12);
    EXPECT_EQ (target.disableAlert, 1);
    EXPECT_FALSE (target.programLoaded);
    EXPECT_TRUE (target.edited);
}

TEST (StateXml, AbsentAttributesKeepOrResetTheirValues)
{
    Processor processor;
    processor.uiHeight = 500;
    processor.currentProgram = 9;
    processor.disableAlert = 1;
    const auto before = snapshotOf (processor);

    // Only currentName, one parameter and an unknown attribute are present.
    juce::XmlElement element ("program3");
    element.setAttribute ("currentName", "Sparse");
    element.setAttribute ("parGlobalDry", 0.75);
    element.setAttribute ("notAParameter", 0.1);
    processor.loadStateFromXml (&element);

    // Absent uiHeight and currentProgram fall back to 0.
    EXPECT_EQ (processor.uiHeight, 0);
    EXPECT_EQ (processor.currentProgram, 0);
    EXPECT_EQ (processor.disableAlert, 1) << "an absent disableAlert keeps its value";

    const auto after = snapshotOf (processor);
    // Parameters not named in the element keep their values, and the unknown attribute is ignored.
    auto expected = before.values;
    expected[3] = 0.75f; // parGlobalDry
    EXPECT_EQ (after.values, expected);
}

TEST (StateXml, ElementWithoutAttributesOrNullChangesNothing)
{
    Processor processor;
    processor.programLoaded = false;
    const auto before = snapshotOf (processor);

    juce::XmlElement bare ("TOLLYVANDREL_4.0");
    processor.loadStateFromXml (&bare);
    // A null element is accepted and, like a bare element, changes nothing.
    processor.loadStateFromXml (nullptr);

    EXPECT_EQ (snapshotOf (processor), before);
}

TEST (StateXml, ParameterTextIsReadAsANumberAndMended)
{
    struct Case
    {
        const char* text;
        float expected; // negative: the value already held stays
    };

    // Text is read as a number after skipping leading spaces and stops at the first character that
    // cannot continue it; no digits gives 0. Finite results are clamped into 0 to 1, so 2.5 gives
    // 1 and -3 gives 0. NaN, either infinity, and values too big to read leave the held value;
    // 1e39 is finite when read and clamps to 1, but 1e400 is not.
    const Case cases[] = {
        { "0.25", 0.25f },
        { "  0.5trailing", 0.5f },
        { "abc", 0.0f },
        { "", 0.0f },
        { "2.5", 1.0f },
        { "-3", 0.0f },
        { "1e39", 1.0f },
        { "-1e300", 0.0f },
        { "nan", -1.0f },
        { "-NaN", -1.0f },
        { "inf", -1.0f },
        { "-inf", -1.0f },
        { "1e400", -1.0f },
        // Exponents whose digits would overflow the reader's int.
        { "1e5880158930", -1.0f },
        { "0.5e-99999999999999", 0.0f },
        { "0.5e0000000000000000", 0.5f },
    };

    for (const auto& c : cases)
    {
        Processor processor;
        // The value held before loading is what refused texts must leave in place.
        const float held = parameterValue (processor, "parGlobalWet");
        auto element = namedElementWith ("parGlobalWet", c.text);
        processor.loadStateFromXml (&element);

        EXPECT_EQ (parameterValue (processor, "parGlobalWet"), c.expected < 0.0f ? held : c.expected) << c.text;
    }
}

TEST (StateXml, IntegerTextIsReadLikeAtoiButSaturates)
{
    struct Case
    {
        const char* text;
        int expected;
    };

    // Read like atoi: leading spaces and one sign are taken, and digits end at the first other
    // character, so 3.9 gives 3 and 0x10 gives 0. Past the int range the result saturates at
    // INT_MAX or INT_MIN instead of wrapping.
    const Case cases[] = {
        { "42", 42 },
        { "  -7", -7 },
        { "+12", 12 },
        { "42abc", 42 },
        { "3.9", 3 },
        { "0x10", 0 },
        { "x", 0 },
        { "", 0 },
        { "2147483647", INT_MAX },
        { "99999999999999999999999999", INT_MAX },
        { "-99999999999999999999999999", INT_MIN },
    };

    for (const auto& c : cases)
    {
        Processor processor;
        auto element = namedElementWith ("currentProgram", c.text);
        // disableAlert gets the same text, so both integer attributes are checked against one
        // reader.
        element.setAttribute ("disableAlert", c.text);
        processor.loadStateFromXml (&element);

        EXPECT_EQ (processor.currentProgram, c.expected) << c.text;
        EXPECT_EQ (processor.disableAlert, c.expected) << c.text;
    }
}

TEST (StateXml, StoredEditorHeightIsReadAsAtoiReadsIt)
{
    struct Case
    {
        const char* text;
        int expected;
    };

    // Heights outside the window's limits are kept: only the window sized from them is bounded.
    const Case cases[] = {
        { "0", 0 },
        { "50", 50 },
        { "300", 300 },
        { "800", 800 },
        { "-5", -5 },
        { " 42px", 42 },
        { "px", 0 },
        { "99999999999999", INT_MAX },
        { "-99999999999999", INT_MIN },
    };

    // No clamping on load: 0, -5 and 800 are stored as written, 42px gives 42 and px gives 0.
    for (const auto& c : cases)
    {
        Processor processor;
        auto element = namedElementWith ("uiHeight", c.text);
        processor.loadStateFromXml (&element);
        EXPECT_EQ (processor.uiHeight, c.expected) << c.text;
    }
}

TEST (StateXml, HeightsOutsideTheWindowLimitsSurviveARoundTrip)
{
    // 300, 800 and 5000 lie outside the window's limits, yet each comes back unchanged from a save
    // and a load.
    for (const int height : { 300, 800, 5000 })
    {
        Processor source;
        source.uiHeight = height;
        const auto block = stateBytes (source);

        Processor target;
        target.setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ (target.uiHeight, height);
    }
}

TEST (StateXml, BadHostDataChangesNothing)
{
    Processor reference;
    scatterParameters (reference);
    const auto valid = stateBytes (reference);
    const auto validText = textOf (valid);

    std::string deepNesting;
    // 200000 nested start tags with no content and no end tags.
    for (int i = 0; i < 200000; ++i)
        deepNesting += "<a>";

    // A self-referencing entity would recurse in the framework's parser until the stack runs out.
    const std::string entityLoop = "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY e \"x&e;\">]>"
                                   "<x currentName=\"&e;\" parGlobalWet=\"0.9\"/>";

    // A truncated three-byte sequence: the parser would step over the quote that follows it.
    auto malformedName = validText;
    // 13 is the length of currentName=" so the two bytes go right after the opening quote, and the
    // byte after them is the name's first character, not a continuation byte.
    malformedName.insert (malformedName.find ("currentName=\"") + 13, "\xe2\x82");

    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
    };

    std::vector<Case> cases;
    cases.push_back ({ "empty", {} });
    // The 8 header bytes alone, with no text and no terminating zero.
    cases.push_back ({ "header only", juce::MemoryBlock (valid.getData(), 8) });
    cases.push_back ({ "raw xml without the packed header", juce::MemoryBlock (validText.data(), validText.size()) });
    cases.push_back ({ "wrong magic", [&]
                       {
                           auto b = valid;
                           // Byte 3 is the last of the four magic bytes.
                           static_cast<char*> (b.getData())[3] = '?';
                           return b;
                       }() });
    cases.push_back ({ "length zero", withLengthField (valid, 0) });
    // Unlike an oversized positive length, which AcceptedOddHostData accepts and cuts at the
    // data's end, a negative length is refused.
    cases.push_back ({ "length negative", withLengthField (valid, -20) });
    // Half the bytes, while the length field still claims the whole text.
    cases.push_back ({ "truncated inside the element", juce::MemoryBlock (valid.getData(), valid.getSize() / 2) });
    // A 200-byte length ends the text inside the element's start tag.
    cases.push_back ({ "length shorter than the element", withLengthField (valid, 200) });
    cases.push_back ({ "text starting with a zero byte", packedState (std::string (1, '\0') + validText) });
    cases.push_back ({ "unparsable xml", packedState ("<TOLLYVANDREL_4.0 currentName=\"x\" parGlobalWet=\"0.9") });
    // This case and the next end after whole attributes but before the start tag closes; both are
    // refused.
    cases.push_back (
        { "cut after a whole attribute", packedState ("<TOLLYVANDREL_4.0 currentName=\"x\" parGlobalWet=\"0.9\"") });
    cases.push_back (
        { "cut after a whole attribute and a space", packedState ("<x currentName=\"x\" parGlobalWet=\"0.9\" ") });
    cases.push_back ({ "not xml at all", packedState ("just some words") });
    cases.push_back ({ "deep nesting", packedState (deepNesting) });
    cases.push_back ({ "entity loop", packedState (entityLoop) });
    cases.push_back ({ "malformed utf-8 at the end", packedState ("<x currentName=\"\xff\xfe\xc3") });
    cases.push_back ({ "malformed utf-8 in a value", packedState (malformedName) });
    // A zero byte inside a character reference, with more attributes after it.
    cases.push_back ({ "reference ended by a zero byte",
                       packedState (std::string ("<x currentName=\"a&#x1") + '\0' + "2\" parGlobalDry=\"0.125\"/>") });
    cases.push_back ({ "text ending inside a reference", packedState ("<x currentName=\"a&#x1") });

    for (const auto& c : cases)
    {
        Processor processor;
        processor.programLoaded = false;
        const auto before = snapshotOf (processor);
        // Each case runs on a fresh processor and is compared with that processor's own snapshot
        // from before the load.
        processor.setStateInformation (c.bytes.getData(), (int) c.bytes.getSize());
        EXPECT_EQ (snapshotOf (processor), before) << c.what;
    }

    Processor processor;
    const auto before = snapshotOf (processor);
    // A null pointer with a non-zero size must also be ignored.
    processor.setStateInformation (nullptr, 100);
    EXPECT_EQ (snapshotOf (processor), before) << "null data";
}

TEST (StateXml, AcceptedOddHostData)
{
    Processor reference;
    scatterParameters (reference);
    reference.setCurrentName ("Odd");
    const auto valid = stateBytes (reference);
    const auto validText = textOf (valid);
    // Every occurrence of the root tag name is replaced, so the loader sees an unfamiliar root.
    const auto renamedRoot = juce::String (validText).replace ("TOLLYVANDREL_4.0", "somethingElse").toStdString();

    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
    };

    const Case cases[] = {
        { "length beyond the data is cut at its end", packedState (validText, 1 << 30) },
        { "any root tag", packedState (renamedRoot) },
        { "text after the terminating zero is ignored",
          [&]
          {
              auto b = valid;
              // Bytes after the terminating zero, with the length field left as it was.
              b.append ("garbage", 7);
              return b;
          }() },
    };

    for (const auto& c : cases)
    {
        Processor processor;
        processor.setStateInformation (c.bytes.getData(), (int) c.bytes.getSize());
        EXPECT_EQ (snapshotOf (processor).values, snapshotOf (reference).values) << c.what;
        EXPECT_EQ (processor.getCurrentName(), "Odd") << c.what;
    }
}

TEST (StateXml, LoadingWithoutAnEditorStillSetsTheFlags)
{
    Processor processor;
    processor.programLoaded = false;
    processor.edited = true;

    auto element = namedElementWith ("uiHeight", "600");
    processor.loadStateFromXml (&element);

    // programLoaded and edited are set by the load itself, with no editor involved.
    EXPECT_TRUE (processor.programLoaded);
    EXPECT_FALSE (processor.edited);
}

TEST (StateXml, ParametersAreAppliedUnderTheEngineLock)
{
    Processor processor;

    struct LockProbe : juce::AudioProcessorParameter::Listener
    {
        explicit LockProbe (juce::CriticalSection& l)
            : lock (l)
        {
        }

        // Each notification starts a separate thread and waits for it, because the thread holding
        // a CriticalSection can enter it again, so a try from the loading thread would always
        // succeed.
        void parameterValueChanged (int, float) override
        {
            // The audio thread's try-lock, from another thread as the audio thread would try it.
            std::thread audio (
                [this]
                {
                    // Success means the lock was free; it is released at once so that the loader
                    // is not blocked.
                    if (lock.tryEnter())
                    {
                        lock.exit();
                        ++unlockedCalls;
                    }
                    else
                    {
                        ++lockedCalls;
                    }
                });
            audio.join();
        }

        void parameterGestureChanged (int, bool) override {}

        juce::CriticalSection& lock;
        // Atomic because the probe threads write them.
        std::atomic<int> lockedCalls { 0 }, unlockedCalls { 0 };
    };

    LockProbe probe (processor.engineLock);
    auto* first = processor.getParameters().getFirst();
    auto* last = processor.getParameters().getLast();
    first->addListener (&probe);
    last->addListener (&probe);

    auto element = namedElementWith ("parGlobalWet", "0.3");
    processor.loadStateFromXml (&element);

    first->removeListener (&probe);
    last->removeListener (&probe);
    // Two locked calls are expected: both listened parameters must notify, and each time the lock
    // must already be held.
    EXPECT_EQ (probe.lockedCalls, 2);
    EXPECT_EQ (probe.unlockedCalls, 0);
    EXPECT_TRUE (processor.engineLock.tryEnter()) << "the lock is released after the parameter pass";
    processor.engineLock.exit();
}

TEST (StateXml, OpenEditorIsResizedOnlyAboveOneHundred)
{
    Processor processor;
    HostedEditor open (processor);
    ASSERT_NE (open.editor, nullptr);
    auto& editor = *open.editor;
    // Width over height of the background image; loading sets the editor's aspectRatio to this
    // value.
    const float expectedRatio = (float) editor.background.getWidth() / (float) editor.background.getHeight();

    editor.setBounds (10, 20, 700, 480);
    // A height of exactly 100 must leave the editor's bounds untouched.
    auto element = namedElementWith ("uiHeight", "100");
    processor.loadStateFromXml (&element);
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (10, 20, 700, 480));

    struct Case
    {
        const char* height;
        int expectedHeight;
    };

    // Sized directly, past the resize limits; only absurd heights are capped, at four design heights.
    const Case cases[] = { { "101", 101 }, { "600", 600 }, { "800", 800 }, { "2848", 2848 }, { "5000", 2848 } };

    // 2848 is four times a design height of 712; 5000 is brought down to it, while smaller
    // heights, even past the resize limits, are used as given.
    for (const auto& c : cases)
    {
        editor.setBounds (10, 20, 700, 480);
        // Reset so that the check below proves the load set the ratio again.
        editor.aspectRatio = 0.0f;
        element.setAttribute ("uiHeight", c.height);
        processor.loadStateFromXml (&element);

        EXPECT_EQ (editor.aspectRatio, expectedRatio) << c.height;
        // The position stays at (10, 20); the width is the height times the ratio, truncated to
        // int.
        EXPECT_EQ (editor.getBounds(),
                   juce::Rectangle<int> (10, 20, (int) ((float) c.expectedHeight * expectedRatio), c.expectedHeight))
            << c.height;
    }
}

TEST (StateXml, StateFromAnotherThreadResizesOnTheMessageThread)
{
    Processor source;
    source.uiHeight = 600;
    const auto block = stateBytes (source);

    Processor processor;
    HostedEditor open (processor);
    ASSERT_NE (open.editor, nullptr);
    open.editor->setBounds (0, 0, 700, 480);

    // Loading from a thread other than the message thread stores uiHeight at once but leaves the
    // resize to the message thread.
    std::thread host ([&] { processor.setStateInformation (block.getData(), (int) block.getSize()); });
    host.join();

    EXPECT_EQ (processor.uiHeight, 600);
    EXPECT_EQ (open.editor->getHeight(), 480) << "not resized on the host's thread";

    // Pumping the message loop for 50 ms lets the queued resize run.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (open.editor->getHeight(), 600);
}

TEST (StateXml, PendingResizeSurvivesTheEditorOrTheProcessorGoingFirst)
{
    Processor source;
    source.uiHeight = 600;
    const auto block = stateBytes (source);

    // The editor closes between the host thread's request and the message thread's resize.
    {
        Processor processor;
        auto open = std::make_unique<HostedEditor> (processor);
        std::thread host ([&] { processor.setStateInformation (block.getData(), (int) block.getSize()); });
        host.join();
        // The editor is destroyed before the message loop runs the queued resize.
        open.reset();

        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        EXPECT_EQ (processor.uiHeight, 600);

        // The next editor opens at the stored height.
        HostedEditor reopened (processor);
        EXPECT_EQ (reopened.editor->getHeight(), 600);
    }

    // The processor goes too before the message thread gets to the request.
    {
        auto processor = std::make_unique<Processor>();
        auto open = std::make_unique<HostedEditor> (*processor);
        std::thread host ([&] { processor->setStateInformation (block.getData(), (int) block.getSize()); });
        host.join();
        open.reset();
        // Both editor and processor are gone before the queued resize runs; this block passes if
        // running the loop does not crash.
        processor.reset();

        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    }
}

TEST (StateXml, OnlyTheStartTagOfTheOuterElementIsRead)
{
    // A start tag with two attributes, followed by 200000 nested elements that are never closed.
    std::string deepContent = "<x currentName=\"Kept\" parGlobalDry=\"0.125\">";
    for (int i = 0; i < 200000; ++i)
        deepContent += "<a>";

    const std::string documents[] = {
        "<x currentName=\"Kept\" parGlobalDry=\"0.125\"><b></x>", // mismatched tags
        "<?a?><x currentName=\"Kept\" parGlobalDry=\"0.125\"><?"
        "?>text", // the framework's content reader never ends
        deepContent,
    };

    for (const auto& document : documents)
    {
        // The parser stops after the outer start tag, so no children are built and none of the
        // trailing content is checked.
        auto element = parseStateDocument (juce::String::fromUTF8 (document.data(), (int) document.size()));
        ASSERT_NE (element, nullptr) << document.substr (0, 60);
        EXPECT_EQ (element->getNumChildElements(), 0);

        Processor processor;
        const auto bytes = packedState (document);
        processor.setStateInformation (bytes.getData(), (int) bytes.getSize());
        // The same documents, packed as host state, must load the name and parGlobalDry.
        EXPECT_EQ (processor.getCurrentName(), "Kept") << document.substr (0, 60);
        EXPECT_EQ (parameterValue (processor, "parGlobalDry"), 0.125f);
    }
}

TEST (StateXml, DocumentParserRefusesHostileText)
{
    // A declaration, CRLF and a comment before the root are accepted.
    EXPECT_NE (parseStateDocument ("<?xml version=\"1.0\"?>\r\n<!-- note --><a currentName=\"x\"/>"), nullptr);
    // Refused: an unterminated value here, then a start tag that never closes.
    EXPECT_EQ (parseStateDocument ("<a b=\"x"), nullptr);
    EXPECT_EQ (parseStateDocument ("<a b=\"x\""), nullptr);
    // The value x>y ends at its quote, but the tag itself is never closed.
    EXPECT_EQ (parseStateDocument ("<a b=\"x>y\""), nullptr);
    // Markup inside a comment or processing instruction is skipped, so the unclosed start tag
    // after them decides the result.
    EXPECT_EQ (parseStateDocument ("<!-- <a> --><?p <a> ?><a b=\"x\""), nullptr);
    // A > inside a single-quoted value does not end the tag; the > after c="z" does.
    EXPECT_NE (parseStateDocument ("<!-- <a> --><?p <a> ?><a b='x>y' c=\"z\">"), nullptr);
    EXPECT_EQ (parseStateDocument (""), nullptr);
    // A doctype declaration is refused even with a valid root after it.
    EXPECT_EQ (parseStateDocument ("<?xml version=\"1.0\"?><!doctype a><a/>"), nullptr);
    const char malformed[] = "<a b=\"\xc3";
    // sizeof - 1 leaves out the array's terminating zero, so the string ends on the value's last
    // byte.
    EXPECT_EQ (parseStateDocument (juce::String (juce::CharPointer_UTF8 (malformed),
                                                 juce::CharPointer_UTF8 (malformed + sizeof (malformed) - 1))),
               nullptr);
}

TEST (StateXml, EveryMultiByteSequenceIsChecked)
{
    // Each sequence stands inside a name value, right before its closing quote, both in the host state and in
    // a program document. Accepted sequences must reach the name intact.
    struct Case
    {
        const char* what;
        std::string bytes;
        bool accepted;
    };

    const Case cases[] = {
        { "two bytes", "\xc3\xa9", true },
        { "three bytes", "\xe2\x82\xac", true },
        { "three bytes after E0", "\xe0\xa0\x80", true },
        { "last before the surrogates", "\xed\x9f\xbf", true },
        { "first after the surrogates", "\xee\x80\x80", true },
        { "four bytes", "\xf0\x9f\x8e\xbb", true },
        { "U+10FFFF", "\xf4\x8f\xbf\xbf", true },
        { "two-byte lead, quote follows", "\xc3", false },
        { "three-byte lead and one more, quote follows", "\xe2\x82", false },
        { "four-byte lead and two more, quote follows", "\xf0\x9f\x8e", false },
        { "continuation byte alone", "\x80", false },
        { "second byte not a continuation", "\xc3\x41", false },
        { "third byte not a continuation", "\xe2\x82\x41", false },
        { "fourth byte not a continuation", "\xf0\x9f\x8e\x41", false },
        { "continuation replaced by a lead byte", "\xe2\xc3\xa9", false },
        { "overlong two bytes (C0)", "\xc0\xaf", false },
        { "overlong two bytes (C1)", "\xc1\xbf", false },
        { "overlong three bytes", "\xe0\x9f\xbf", false },
        { "overlong four bytes", "\xf0\x8f\xbf\xbf", false },
        { "high surrogate", "\xed\xa0\x80", false },
        { "low surrogate", "\xed\xbf\xbf", false },
        { "above U+10FFFF", "\xf4\x90\x80\x80", false },
        { "F5 lead", "\xf5\x80\x80\x80", false },
        { "FF byte", "\xff", false },
    };

    for (const auto& c : cases)
    {
        // parGlobalDry after the name shows whether the rest of the element was still read.
        const std::string document = "<x currentName=\"a" + c.bytes + "\" parGlobalDry=\"0.125\"/>";
        const auto expectedName = juce::String::fromUTF8 (("a" + c.bytes).c_str());

        Processor processor;
        const auto before = snapshotOf (processor);
        const auto bytes = packedState (document);
        processor.setStateInformation (bytes.getData(), (int) bytes.getSize());

        if (c.accepted)
        {
            EXPECT_EQ (processor.getCurrentName(), expectedName) << c.what;
            EXPECT_EQ (parameterValue (processor, "parGlobalDry"), 0.125f) << c.what;
        }
        else
        {
            // A refused sequence refuses the whole state, not just the name.
            EXPECT_EQ (snapshotOf (processor), before) << c.what;
        }

        // Built from the raw byte range of the document.
        const auto text = juce::String (juce::CharPointer_UTF8 (document.data()),
                                        juce::CharPointer_UTF8 (document.data() + document.size()));
        // The document parser must accept or refuse each sequence exactly as the host-state loader
        // does.
        EXPECT_EQ (parseStateDocument (text) != nullptr, c.accepted) << c.what << " (document)";
    }
}
