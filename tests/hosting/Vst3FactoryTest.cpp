// Reads the bundle's VST3 factory directly, as a host's scanner does: vendor, classes, categories and the
// VST2-compatible class IDs that let saved host projects find the plug-in again.
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <pluginterfaces/base/ipluginbase.h>

#include <dlfcn.h>

#include <cstring>

using namespace Steinberg;

namespace
{
    using GetFactoryFunction = IPluginFactory*(PLUGIN_API*) ();

    // Loads the plug-in's shared library for the object's lifetime, enters the module and holds
    // the factory it returns; the tests read factory and fail when it is null.
    struct Module
    {
        Module()
        {
            // The library file inside the bundle's architecture directory.
            const auto binary = juce::File (TOLLYVANDREL_VST3_BINARY_DIR).getChildFile ("Tollyvandrel.so");
            // RTLD_NOW resolves every symbol at load, so a missing one fails here; RTLD_LOCAL
            // keeps the library's symbols out of the global namespace.
            handle = dlopen (binary.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);

            if (handle == nullptr)
                return;

            using EntryFunction = bool (PLUGIN_API*) (void*);
            // entered records whether ModuleEntry succeeded, and that decides whether ModuleExit
            // is called later.
            if (auto entry = (EntryFunction) dlsym (handle, "ModuleEntry"))
                entered = entry (handle);

            if (auto getFactory = (GetFactoryFunction) dlsym (handle, "GetPluginFactory"))
                factory = getFactory();
        }

        // Tears down in reverse order: the factory is released while its code is still loaded,
        // ModuleExit runs only after a successful entry, and only then is the library closed.
        ~Module()
        {
            if (factory != nullptr)
                factory->release();

            using ExitFunction = bool (PLUGIN_API*)();
            if (handle != nullptr)
            {
                if (auto exit = (ExitFunction) dlsym (handle, "ModuleExit"); exit != nullptr && entered)
                    exit();
                dlclose (handle);
            }
        }

        void* handle = nullptr;
        bool entered = false;
        IPluginFactory* factory = nullptr;
    };

    // "VST" or "VSE", then 'Tvdl', then the first nine characters of the name in lower case.
    std::array<char, 16> expectedClassId (const char* prefix)
    {
        // The three parts fill exactly the 16 bytes of a class ID with no terminator; for "VST"
        // the result is VSTTvdltollyvand.
        std::array<char, 16> id {};
        std::memcpy (id.data(), prefix, 3);
        std::memcpy (id.data() + 3, "Tvdl", 4);
        std::memcpy (id.data() + 7, "tollyvand", 9);
        return id;
    }
} // namespace

TEST (Vst3Factory, DescribesTheVendorAndTheThreeClasses)
{
    Module module;
    ASSERT_NE (module.factory, nullptr);

    PFactoryInfo info;
    ASSERT_EQ (module.factory->getFactoryInfo (&info), kResultOk);
    EXPECT_STREQ (info.vendor, "Varnholt");
    EXPECT_STREQ (info.url, "https://www.varnholt.example");
    EXPECT_STREQ (info.email, "support@varnholt.example");
    // Masking checks that the Unicode flag is set, whatever other flags are also set.
    EXPECT_EQ (info.flags & PFactoryInfo::kUnicode, PFactoryInfo::kUnicode);

    ASSERT_EQ (module.factory->countClasses(), 3);

    IPluginFactory2* factory2 = nullptr;
    // Categories, versions and the SDK version come only through IPluginFactory2, which is
    // released at the end of the test.
    ASSERT_EQ (module.factory->queryInterface (IPluginFactory2::iid, (void**) &factory2), kResultOk);

    struct Expected
    {
        const char* category;
        const char* subCategories;
        std::array<char, 16> id;
    };

    // The compatibility class comes last, names the VST2 plug-in it replaces and has no sub-categories.
    const Expected classes[] = {
        { "Audio Module Class", "Fx|Spatial", expectedClassId ("VST") },
        { "Component Controller Class", "Fx|Spatial", expectedClassId ("VSE") },
        { "Plugin Compatibility Class",
          "",
          { '\xab', '\xcd', '\xef', '\x01', '\xc0', '\xde', '\xf0', '\x0d', 'V', 'r', 'n', 'h', 'T', 'v', 'd', 'l' } },
    };

    for (int index = 0; index < 3; ++index)
    {
        const auto& expected = classes[index];
        PClassInfo2 classInfo;
        // Classes are read by index, so their order must match the expected table.
        ASSERT_EQ (factory2->getClassInfo2 (index, &classInfo), kResultOk);
        EXPECT_STREQ (classInfo.category, expected.category);
        EXPECT_STREQ (classInfo.name, "Tollyvandrel");
        EXPECT_STREQ (classInfo.subCategories, expected.subCategories);
        EXPECT_STREQ (classInfo.vendor, "Varnholt");
        EXPECT_STREQ (classInfo.version, "4.1.3");
        EXPECT_EQ (classInfo.cardinality, PClassInfo::kManyInstances);
        EXPECT_EQ (classInfo.classFlags, 0u);
        EXPECT_STREQ (classInfo.sdkVersion, "VST 3.7.12");
        // All 16 bytes are compared, so a difference in any single byte of the ID fails the test.
        EXPECT_EQ (std::memcmp (classInfo.cid, expected.id.data(), 16), 0) << expected.category;
    }

    factory2->release();
}
