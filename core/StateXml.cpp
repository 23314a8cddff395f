#include "core/PluginProcessor.h"
#include "core/StateDocument.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
    constexpr juce::uint32 packedXmlMagic = 0x21324356; // "VC2!" read little-endian

    // A stored height at or below this is not applied to an open editor.
    constexpr int smallestAppliedHeight = 101;

    // atoi's reading (white space, sign, digits up to the first other character), saturated to int instead of
    // overflowing on long digit strings.
    int readInteger (const juce::String& text)
    {
        const long value = std::strtol (text.toRawUTF8(), nullptr, 10);
        return (int) juce::jlimit<long> (INT_MIN, INT_MAX, value);
    }

    int readIntegerAttribute (const juce::XmlElement& element, juce::StringRef name, int valueWhenAbsent)
    {
        return element.hasAttribute (name) ? readInteger (element.getStringAttribute (name)) : valueWhenAbsent;
    }

    // The framework's number reader gathers an exponent's digits in an int. A run of more than eight
    // significant digits (far outside double's range either way) is shortened to eight nines, which
    // gives the same infinity or zero without the overflow.
    juce::String withBoundedExponent (const juce::String& text)
    {
        constexpr int maximumDigits = 8;
        std::string result (text.toRawUTF8());

        for (size_t e = result.find_first_of ("eE"); e != std::string::npos; e = result.find_first_of ("eE", e + 1))
        {
            size_t start = e + 1;

            if (start < result.size() && (result[start] == '+' || result[start] == '-'))
                ++start;

            while (start < result.size() && result[start] == '0')
                ++start;

            size_t end = start;

            while (end < result.size() && result[end] >= '0' && result[end] <= '9')
                ++end;

            if (end - start > (size_t) maximumDigits)
                result.replace (start, end - start, std::string (maximumDigits, '9'));
        }

        return juce::String::fromUTF8 (result.c_str());
    }

    // A parameter's stored value, or NaN when the element holds none that can be applied. Non-finite text
    // ("nan", "inf", overflowing exponents) counts as absent; anything else is brought into 0..1 before it is
    // narrowed, so no out-of-range double ever meets the float conversion.
    float readParameterValue (const juce::XmlElement& element, juce::StringRef id)
    {
        if (! element.hasAttribute (id))
            return std::numeric_limits<float>::quiet_NaN();

        const double value = withBoundedExponent (element.getStringAttribute (id)).getDoubleValue();

        if (! std::isfinite (value))
            return std::numeric_limits<float>::quiet_NaN();

        return (float) juce::jlimit (0.0, 1.0, value);
    }

    // Strict UTF-8: every multi-byte sequence complete, each continuation byte in 80..BF, no overlong form,
    // no surrogate, nothing above U+10FFFF. The framework's own check looks at lead bytes only, so a
    // truncated sequence would swallow the quote after it and let a malformed state through.
    bool isWellFormedUtf8 (const char* text, size_t length) noexcept
    {
        const auto* bytes = reinterpret_cast<const unsigned char*> (text);

        for (size_t i = 0; i < length;)
        {
            const unsigned lead = bytes[i];

            if (lead < 0x80)
            {
                ++i;
                continue;
            }

            // The allowed range of the second byte narrows after E0, ED, F0 and F4; every later byte is 80..BF.
            size_t extra;
            unsigned low = 0x80, high = 0xbf;

            if (lead >= 0xc2 && lead <= 0xdf)
                extra = 1;
            else if (lead >= 0xe0 && lead <= 0xef)
            {
                extra = 2;
                low = lead == 0xe0 ? 0xa0 : 0x80;
                high = lead == 0xed ? 0x9f : 0xbf;
            }
            else if (lead >= 0xf0 && lead <= 0xf4)
            {
                extra = 3;
                low = lead == 0xf0 ? 0x90 : 0x80;
                high = lead == 0xf4 ? 0x8f : 0xbf;
            }
            else
                return false;

            if (length - i <= extra)
                return false;

            if (bytes[i + 1] < low || bytes[i + 1] > high)
                return false;

            for (size_t k = 2; k <= extra; ++k)
                if ((bytes[i + k] & 0xc0) != 0x80)
                    return false;

            i += extra + 1;
        }

        return true;
    }

    // Whether the outer element's start tag is closed by a '>' before the text ends. The framework's reader
    // returns an element whose start tag the text cuts off after a complete attribute, so a truncated state
    // would apply its first few attributes. Comments and processing instructions before the element are
    // skipped; a '>' inside a quoted value does not count.
    bool outerStartTagIsClosed (const char* text) noexcept
    {
        const char* c = text;

        for (;;)
        {
            c = std::strchr (c, '<');

            if (c == nullptr)
                return false;

            if (std::strncmp (c, "<!--", 4) == 0)
                c = std::strstr (c + 4, "-->");
            else if (c[1] == '?')
                c = std::strstr (c + 2, "?>");
            else
                break;

            if (c == nullptr)
                return false;
        }

        for (char quote = 0; *c != 0; ++c)
        {
            if (quote != 0)
                quote = *c == quote ? 0 : quote;
            else if (*c == '"' || *c == '\'')
                quote = *c;
            else if (*c == '>')
                return true;
        }

        return false;
    }

} // namespace

std::unique_ptr<juce::XmlElement> parseStateDocument (const juce::String& text)
{
    // The framework's reader of hexadecimal character references steps over the character that ends one
    // without looking at it, which may be the terminator when the text ends inside such a reference. Trailing
    // white space, insignificant after the element, keeps that step inside the text.
    const auto padded = text + " ";
    const char* raw = padded.toRawUTF8();

    // The framework steps over a multi-byte sequence by its lead byte alone, so malformed UTF-8 would walk it
    // past the end of the text.
    if (! isWellFormedUtf8 (raw, std::strlen (raw)))
        return {};

    // The framework expands the entities a document type declares recursively and without bound.
    if (padded.containsIgnoreCase ("<!DOCTYPE"))
        return {};

    if (! outerStartTagIsClosed (raw))
        return {};

    // Only the outer element's attributes are ever read. Its content is not parsed at all: the framework's
    // content reader recurses once per nesting level and loops forever on some malformed content.
    juce::XmlDocument document (padded);
    return document.getDocumentElement (true);
}

std::unique_ptr<juce::XmlElement> parseStateDocument (const char* bytes, size_t size)
{
    const auto* end = std::find (bytes, bytes + size, '\0');
    return parseStateDocument (juce::String (juce::CharPointer_UTF8 (bytes), juce::CharPointer_UTF8 (end)));
}

void TollyvandrelAudioProcessor::writeStateXml (juce::XmlElement& element)
{
    element.setTagName (stateTag);
    element.setAttribute ("uiHeight", uiHeight.load());
    element.setAttribute ("currentProgram", currentProgram.load());
    element.setAttribute ("currentName", getCurrentName());
    element.setAttribute ("disableAlert", disableAlert.load());

    for (auto* parameter : getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            element.setAttribute (withId->paramID, (double) parameter->getValue());

    edited = false;
}

void TollyvandrelAudioProcessor::loadStateFromXml (juce::XmlElement* element)
{
    if (element == nullptr || element->getNumAttributes() == 0)
        return;

    // Stored as read; the editor bounds the window it sizes from it.
    const int storedHeight = readIntegerAttribute (*element, "uiHeight", 0);
    uiHeight = storedHeight;
    currentProgram = readIntegerAttribute (*element, "currentProgram", 0);

    const auto name = element->getStringAttribute ("currentName");
    setCurrentName (name);

    if (element->hasAttribute ("disableAlert"))
        disableAlert = readIntegerAttribute (*element, "disableAlert", 0);

    if (name.isEmpty())
        return;

    // Read everything first so that the engine lock covers only the sets themselves.
    const auto& parameters = getParameters();
    std::vector<float> storedValues ((size_t) parameters.size(), std::numeric_limits<float>::quiet_NaN());

    for (int i = 0; i < parameters.size(); ++i)
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameters[i]))
            storedValues[(size_t) i] = readParameterValue (*element, withId->paramID);

    {
        // No block may run on a half-applied state; the audio thread passes blocks through meanwhile.
        const juce::ScopedLock lock (engineLock);

        for (int i = 0; i < parameters.size(); ++i)
        {
            auto* parameter = parameters[i];

            if (dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter) == nullptr)
                continue;

            const float stored = storedValues[(size_t) i];
            parameter->setValueNotifyingHost (std::isnan (stored) ? parameter->getValue() : stored);
        }
    }

    if (storedHeight >= smallestAppliedHeight)
        editorResize.request (storedHeight);

    programLoaded = true;
    edited = false;
}

void TollyvandrelAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::XmlElement element (stateTag);
    writeStateXml (element);
    copyXmlToBinary (element, destData);
}

void TollyvandrelAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return;

    const auto* bytes = static_cast<const char*> (data);

    if (juce::ByteOrder::littleEndianInt (bytes) != packedXmlMagic)
        return;

    const auto length = (int) juce::ByteOrder::littleEndianInt (bytes + 4);

    if (length <= 0)
        return;

    // A length beyond the data cuts the text at the data's end; a zero byte ends it earlier.
    if (auto element = parseStateDocument (bytes + 8, (size_t) juce::jmin (sizeInBytes - 8, length)))
        loadStateFromXml (element.get());
}
