// Component states handed to the bundle through IComponent::setState, in a stream that behaves as hosts'
// do, as a host restoring a project does: damaged states change nothing, and a state saved by the last
// build on JUCE 7.0.5 loads whole.
#include "hosting/HostedInstance.h"
#include "hosting/Vst3MemoryStream.h"

#include <pluginterfaces/vst/ivstcomponent.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace
{
    using Bytes = std::vector<char>;

    // The VST2-compatible envelope: "VstW" header (16 bytes), then the bank header (160 bytes) whose last
    // field is the chunk size, then the chunk: "VC2!", the text length, the text, a zero byte, then the
    // framework's trailer (private data, its 64-bit size and "JUCEPrivateData").
    constexpr size_t headerSizeField = 4;
    constexpr size_t bankSizeField = 20;
    constexpr size_t bankMagicField = 24;
    constexpr size_t programCountField = 40;
    constexpr size_t chunkSizeField = 172;
    constexpr size_t chunkStart = 176;
    constexpr size_t textLengthField = chunkStart + 4;
    constexpr size_t trailerMagicSize = 15;

    Steinberg::Vst::IComponent& componentOf (juce::AudioPluginInstance& instance)
    {
        struct ComponentVisitor : juce::ExtensionsVisitor
        {
            void visitVST3Client (const VST3Client& client) override
            {
                component = static_cast<Steinberg::Vst::IComponent*> (client.getIComponentPtr());
            }

            Steinberg::Vst::IComponent* component = nullptr;
        } visitor;

        instance.getExtensions (visitor);
        jassert (visitor.component != nullptr);
        return *visitor.component;
    }

    Bytes saveState (juce::AudioPluginInstance& instance)
    {
        Vst3MemoryStream stream;
        componentOf (instance).getState (&stream);
        return stream.data();
    }

    void loadState (juce::AudioPluginInstance& instance, Bytes bytes)
    {
        Vst3MemoryStream stream (std::move (bytes));
        componentOf (instance).setState (&stream);
    }

    std::uint32_t bigEndianAt (const Bytes& bytes, size_t offset)
    {
        return juce::ByteOrder::bigEndianInt (bytes.data() + offset);
    }

    std::uint32_t littleEndianAt (const Bytes& bytes, size_t offset)
    {
        return juce::ByteOrder::littleEndianInt (bytes.data() + offset);
    }

    Bytes withBigEndian (Bytes bytes, size_t offset, std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes[offset + (size_t) i] = (char) (value >> (24 - 8 * i));
        return bytes;
    }

    Bytes withLittleEndian (Bytes bytes, size_t offset, std::uint64_t value, int size)
    {
        for (int i = 0; i < size; ++i)
            bytes[offset + (size_t) i] = (char) (value >> (8 * i));
        return bytes;
    }

    void appendBigEndian (Bytes& bytes, std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back ((char) (value >> (24 - 8 * i)));
    }

    void appendText (Bytes& bytes, const std::string& text) { bytes.insert (bytes.end(), text.begin(), text.end()); }

    // A bank of programs ("FxBk") in place of the chunk: the saved state's envelope and bank header up to
    // the end of its reserved bytes, the record count, then the records.
    Bytes bankOfPrograms (const Bytes& saved, std::uint32_t count, const Bytes& records)
    {
        auto bytes = Bytes (saved.begin(), saved.begin() + (std::ptrdiff_t) chunkSizeField);
        std::copy_n ("FxBk", 4, bytes.begin() + (std::ptrdiff_t) bankMagicField);
        bytes = withBigEndian (bytes, programCountField, count);
        bytes.insert (bytes.end(), records.begin(), records.end());
        return bytes;
    }

    // One program record: a header naming `values` parameter values (or, with `chunkSize`, a chunk of that
    // size) and the name, followed by `body`.
    Bytes programRecord (std::uint32_t values, std::uint32_t chunkSize, const Bytes& body)
    {
        Bytes record;
        appendText (record, "CcnK");
        appendBigEndian (record, 0);
        appendText (record, chunkSize > 0 ? "FPCh" : "FxCk");
        appendBigEndian (record, 1);
        appendBigEndian (record, 0);
        appendBigEndian (record, 1);
        appendBigEndian (record, values);
        record.resize (record.size() + 28, 'p');

        if (chunkSize > 0)
            appendBigEndian (record, chunkSize);

        record.insert (record.end(), body.begin(), body.end());
        return record;
    }

    Bytes randomBytes (juce::Random& random, size_t size)
    {
        Bytes bytes (size);
        for (auto& b : bytes)
            b = (char) random.nextInt (256);
        return bytes;
    }

    // A loaded instance, the state of another with every parameter of its own, and the target's own state.
    struct States
    {
        States()
        {
            auto source = hosting::createInstance();
            juce::Random random (5);

            for (int i = 0; i < 496; ++i)
                source->getParameters()[i]->setValueNotifyingHost (random.nextFloat());

            saved = saveState (*source);
            target = hosting::createInstance();
            before = saveState (*target);
        }

        // Hands the target the bytes; true when its state is then the expected one. Puts the target back.
        bool leaves (const Bytes& bytes, const Bytes& expected)
        {
            loadState (*target, bytes);
            const auto now = saveState (*target);

            if (now != before)
                loadState (*target, before);

            return now == expected;
        }

        std::unique_ptr<juce::AudioPluginInstance> target;
        Bytes saved, before;
    };
} // namespace

TEST (HostState, EveryPrefixChangesNothing)
{
    States states;
    const auto& saved = states.saved;
    ASSERT_GT (saved.size(), chunkStart + 9);
    ASSERT_NE (states.before, saved);

    // Saving a state costs far more than refusing one, and a change would stay: the prefixes are checked in
    // runs.
    constexpr size_t run = 64;

    for (size_t first = 0; first < saved.size(); first += run)
    {
        const auto last = std::min (first + run, saved.size()) - 1;

        for (size_t length = first; length <= last; ++length)
            loadState (*states.target, Bytes (saved.begin(), saved.begin() + (std::ptrdiff_t) length));

        if (saveState (*states.target) != states.before)
        {
            ADD_FAILURE() << "a prefix of " << first << " to " << last << " of " << saved.size() << " bytes";
            return;
        }
    }

    EXPECT_TRUE (states.leaves (saved, saved)) << "the whole state";
}

TEST (HostState, RandomBytesZerosAndCorruptionChangeNothing)
{
    States states;
    const auto& saved = states.saved;
    juce::Random random (9);

    struct Case
    {
        juce::String what;
        Bytes bytes;
    };

    std::vector<Case> cases;

    for (int i = 0; i < 200; ++i)
        cases.push_back ({ "random bytes " + juce::String (i), randomBytes (random, (size_t) random.nextInt (4096)) });

    // Behind a valid envelope, so that the random bytes reach the chunk reader and the state parser.
    for (int i = 0; i < 100; ++i)
    {
        auto bytes = Bytes (saved.begin(), saved.begin() + (std::ptrdiff_t) chunkStart);
        const auto tail = randomBytes (random, (size_t) random.nextInt (saved.size()));
        bytes.insert (bytes.end(), tail.begin(), tail.end());
        cases.push_back ({ "random chunk " + juce::String (i), bytes });
    }

    for (size_t size : { (size_t) 1, (size_t) 4, (size_t) 8, (size_t) 16, chunkStart, (size_t) 1000, saved.size() })
        cases.push_back ({ juce::String ((int) size) + " zero bytes", Bytes (size, 0) });

    // The middle of the text.
    const size_t middle = saved.size() / 2;

    for (const char fill : { '\0', '\xff', '"' })
    {
        auto bytes = saved;
        std::fill (bytes.begin() + (std::ptrdiff_t) middle, bytes.begin() + (std::ptrdiff_t) middle + 16, fill);
        cases.push_back ({ "16 bytes of " + juce::String ((int) (unsigned char) fill) + " in the text", bytes });
    }

    auto noisy = saved;
    const auto noise = randomBytes (random, 16);
    std::copy (noise.begin(), noise.end(), noisy.begin() + (std::ptrdiff_t) middle);
    cases.push_back ({ "16 random bytes in the text", noisy });

    for (const auto& c : cases)
        EXPECT_TRUE (states.leaves (c.bytes, states.before)) << c.what;
}

TEST (HostState, BrokenEnvelopeFieldsLoadWholeOrChangeNothing)
{
    States states;
    const auto& saved = states.saved;
    const auto& before = states.before;
    const auto chunkSize = bigEndianAt (saved, chunkSizeField);
    const auto textLength = littleEndianAt (saved, textLengthField);
    const auto trailerSizeField = saved.size() - trailerMagicSize - 8;
    const auto trailerSize = juce::ByteOrder::littleEndianInt64 (saved.data() + trailerSizeField);
    // Room for private data in the chunk: the bytes in front of the trailer's size but its zero word.
    const auto privateRoom = trailerSizeField - chunkStart - 8;

    struct Case
    {
        const char* what;
        Bytes bytes;
        const Bytes& expected;
    };

    // The VST2 reader ignores the header and bank sizes and the bank's reserved bytes. A chunk size beyond the
    // data fails the read and the framework hands the plug-in the raw stream, which is no state of its form;
    // one short only loses the trailer, which holds nothing but the bypass. A trailer whose size does not fit
    // in front of it is no trailer, and the plug-in gets the whole chunk.
    const Case cases[] = {
        { "header size 0", withBigEndian (saved, headerSizeField, 0), saved },
        { "header size 9", withBigEndian (saved, headerSizeField, 9), saved },
        { "header size -1", withBigEndian (saved, headerSizeField, 0xffffffff), saved },
        { "bank size 0", withBigEndian (saved, bankSizeField, 0), saved },
        { "bank size -1", withBigEndian (saved, bankSizeField, 0xffffffff), saved },
        { "chunk size 0", withBigEndian (saved, chunkSizeField, 0), before },
        { "chunk size 1", withBigEndian (saved, chunkSizeField, 1), before },
        { "chunk size 8", withBigEndian (saved, chunkSizeField, 8), before },
        { "chunk size inside the text", withBigEndian (saved, chunkSizeField, textLength / 2), before },
        { "chunk size one short", withBigEndian (saved, chunkSizeField, chunkSize - 1), saved },
        { "chunk size one over", withBigEndian (saved, chunkSizeField, chunkSize + 1), before },
        { "chunk size doubled", withBigEndian (saved, chunkSizeField, chunkSize * 2), before },
        { "chunk size 0xfffffff0", withBigEndian (saved, chunkSizeField, 0xfffffff0), before },
        { "text length 0", withLittleEndian (saved, textLengthField, 0, 4), before },
        { "text length -1", withLittleEndian (saved, textLengthField, 0xffffffff, 4), before },
        { "text length one short", withLittleEndian (saved, textLengthField, textLength - 1, 4), before },
        { "text length one over", withLittleEndian (saved, textLengthField, textLength + 1, 4), saved },
        { "text length beyond the chunk", withLittleEndian (saved, textLengthField, 0x7fffffff, 4), saved },
        { "trailer size 0", withLittleEndian (saved, trailerSizeField, 0, 8), saved },
        { "trailer size one short", withLittleEndian (saved, trailerSizeField, trailerSize - 1, 8), saved },
        { "trailer size one over", withLittleEndian (saved, trailerSizeField, trailerSize + 1, 8), saved },
        { "trailer size taking in the text", withLittleEndian (saved, trailerSizeField, privateRoom, 8), saved },
        { "trailer size one more than fits", withLittleEndian (saved, trailerSizeField, privateRoom + 1, 8), saved },
        { "trailer size -16", withLittleEndian (saved, trailerSizeField, (std::uint64_t) -16, 8), saved },
        { "bank's reserved bytes", withBigEndian (saved, 60, 0xdeadbeef), saved },
        { "trailer's private data", withBigEndian (saved, trailerSizeField - 12, 0xdeadbeef), saved },
    };

    for (const auto& c : cases)
        EXPECT_TRUE (states.leaves (c.bytes, c.expected)) << c.what;
}

// The banks of programs a VST2 host may have saved: records or values declared but not there, a chunk of
// nearly 4 GiB. The plug-in keeps its state in a chunk, so even a whole bank changes nothing.
TEST (HostState, BanksOfProgramsChangeNothing)
{
    States states;
    const auto& saved = states.saved;
    const auto emptyRecord = programRecord (0, 0, {});
    auto fourValues = Bytes();

    for (int i = 0; i < 4; ++i)
        appendBigEndian (fourValues, 0x3f000000); // 0.5f

    const struct
    {
        const char* what;
        Bytes bytes;
    } cases[] = {
        { "a whole bank of one record", bankOfPrograms (saved, 1, programRecord (4, 0, fourValues)) },
        { "2^31 - 1 records", bankOfPrograms (saved, 0x7fffffff, emptyRecord) },
        { "2^31 - 1 values in a record", bankOfPrograms (saved, 1, programRecord (0x7fffffff, 0, fourValues)) },
        { "a record's chunk of 0xfffffff0 bytes",
          bankOfPrograms (saved, 1, programRecord (0, 0xfffffff0, fourValues)) },
        { "a record cut short", bankOfPrograms (saved, 2, Bytes (emptyRecord.begin(), emptyRecord.end() - 3)) },
        { "no records", bankOfPrograms (saved, 0, {}) },
    };

    for (const auto& c : cases)
        EXPECT_TRUE (states.leaves (c.bytes, states.before)) << c.what;
}

// The framework's own trailer (private data, its size, "JUCEPrivateData") with private data a host made
// up: counts the data does not hold and nesting deeper than any stack. The plug-in's part loads whole.
TEST (HostState, MadeUpPrivateDataLoadsTheStateWhole)
{
    States states;
    const auto& saved = states.saved;
    const auto trailerSizeField = saved.size() - trailerMagicSize - 8;
    const auto trailerSize = juce::ByteOrder::littleEndianInt64 (saved.data() + trailerSizeField);
    const auto privateDataStart = trailerSizeField - (size_t) trailerSize;

    // The saved state with `privateData` in place of its own, and the chunk size to match.
    auto withPrivateData = [&] (const Bytes& privateData)
    {
        auto bytes = Bytes (saved.begin(), saved.begin() + (std::ptrdiff_t) privateDataStart);
        bytes.insert (bytes.end(), privateData.begin(), privateData.end());
        bytes.resize (bytes.size() + 8);
        bytes = withLittleEndian (bytes, bytes.size() - 8, privateData.size(), 8);
        bytes.insert (bytes.end(), saved.end() - (std::ptrdiff_t) trailerMagicSize, saved.end());
        return withBigEndian (bytes, chunkSizeField, (std::uint32_t) (bytes.size() - chunkStart));
    };

    // Value trees as the framework writes them: a type, then compressed counts (a byte giving the count's
    // length, then the count, little-endian) and, for a property, its name and a compressed value size.
    const Bytes type { 'J', 'U', 'C', 'E', 'P', 'r', 'i', 'v', 'a', 't', 'e', 'D', 'a', 't', 'a', 0 };
    const Bytes manyItems { 4, '\xff', '\xff', '\xff', 0x7f };
    const Bytes arrayProperty { 1, 1, 'V', 'a', 'l', 'u', 'e', 's', 0, 1, 6, 7 }; // not "Bypass": any array is true
    const Bytes nestedTree { 0, 1, 1, 'a', 0 };                                   // no properties, one child named "a"

    auto manyProperties = type;
    manyProperties.insert (manyProperties.end(), manyItems.begin(), manyItems.end());

    auto manyArrayValues = type;
    manyArrayValues.insert (manyArrayValues.end(), arrayProperty.begin(), arrayProperty.end());
    manyArrayValues.insert (manyArrayValues.end(), manyItems.begin(), manyItems.end());

    auto deepTrees = type;

    for (int i = 0; i < 1000000; ++i)
        deepTrees.insert (deepTrees.end(), nestedTree.begin(), nestedTree.end());

    const struct
    {
        const char* what;
        Bytes bytes;
    } cases[] = {
        { "as saved", withPrivateData (Bytes (saved.begin() + (std::ptrdiff_t) privateDataStart,
                                              saved.begin() + (std::ptrdiff_t) trailerSizeField)) },
        { "2^31 - 1 properties", withPrivateData (manyProperties) },
        { "an array of 2^31 - 1 values", withPrivateData (manyArrayValues) },
        { "a million nested trees", withPrivateData (deepTrees) },
    };

    for (const auto& c : cases)
        EXPECT_TRUE (states.leaves (c.bytes, saved)) << c.what;
}

// tests/data/saved-component-state.bin is what IComponent::getState gave a host for the plug-in built at
// commit 5101e08 on JUCE 7.0.5 (tools/state-fixture/make-fixture.sh): factory program 13 selected, then the
// name "Fixture: chœur à 37 voix — ✓", 37 persons, output wet 0.3125, dry 0.75, axis 2, reverb wet 0.4375 and
// size 0.8125, bass cut on, P0 pitch shift 0.125, P31 pan 0.0625, P59 gain 0.9375; the rest as program 13.
TEST (HostState, AStateSavedOnJuce7LoadsWithEveryValue)
{
    const auto file = juce::File (TOLLYVANDREL_TEST_DATA_DIR).getChildFile ("saved-component-state.bin");
    juce::MemoryBlock fixture;
    ASSERT_TRUE (file.loadFileAsData (fixture)) << file.getFullPathName();
    const Bytes bytes (static_cast<const char*> (fixture.getData()),
                       static_cast<const char*> (fixture.getData()) + fixture.getSize());

    // The saved element, read here independently of the plug-in.
    ASSERT_GT (bytes.size(), chunkStart + 9);
    const auto saved =
        juce::AudioProcessor::getXmlFromBinary (bytes.data() + chunkStart, (int) (bytes.size() - chunkStart));
    ASSERT_NE (saved, nullptr);
    ASSERT_EQ (saved->getNumAttributes(), 4 + 496);

    auto valueOf = [&saved] (const char* id) { return (float) saved->getDoubleAttribute (id); };
    EXPECT_EQ (saved->getStringAttribute ("currentName"), juce::String::fromUTF8 (u8"Fixture: chœur à 37 voix — ✓"));
    EXPECT_EQ (saved->getIntAttribute ("currentProgram"), 13);
    EXPECT_EQ (valueOf ("parPopulation"), 37.0f / 60.0f);
    EXPECT_EQ (valueOf ("parGlobalWet"), 0.3125f);
    EXPECT_EQ (valueOf ("parGlobalDry"), 0.75f);
    EXPECT_EQ (valueOf ("parAxis"), 1.0f);
    EXPECT_EQ (valueOf ("parReverbWet"), 0.4375f);
    EXPECT_EQ (valueOf ("parReverbSize"), 0.8125f);
    EXPECT_EQ (valueOf ("parBassCut"), 1.0f);
    EXPECT_EQ (valueOf ("P0_parPitchShift"), 0.125f);
    EXPECT_EQ (valueOf ("P31_parPan"), 0.0625f);
    EXPECT_EQ (valueOf ("P59_parGain"), 0.9375f);

    // A host restoring a project: the component's state, then the controller's view of it.
    auto instance = hosting::createInstance();
    ASSERT_NE (instance, nullptr);
    juce::XmlElement hostState ("VST3PluginState");
    hostState.createNewChildElement ("IComponent")->addTextElement (fixture.toBase64Encoding());
    juce::MemoryBlock hostBlob;
    juce::AudioProcessor::copyXmlToBinary (hostState, hostBlob);
    instance->setStateInformation (hostBlob.getData(), (int) hostBlob.getSize());

    for (int i = 0; i < 496; ++i)
    {
        const auto id = saved->getAttributeName (4 + i);
        EXPECT_EQ (instance->getParameters()[i]->getValue(), (float) saved->getDoubleAttribute (id)) << id;
    }

    // What the component saves now holds the same element.
    const auto now = saveState (*instance);
    const auto reloaded =
        juce::AudioProcessor::getXmlFromBinary (now.data() + chunkStart, (int) (now.size() - chunkStart));
    ASSERT_NE (reloaded, nullptr);
    EXPECT_TRUE (reloaded->isEquivalentTo (saved.get(), false));
    EXPECT_EQ (bigEndianAt (now, 12), 0u); // not bypassed
}
