/*
 * Implements the two stream interfaces over a growable byte vector and a single read and write
 * position, for passing component states in and out in tests. read and write both start at the
 * position and advance it. seek moves the position anywhere from zero upward, even past the data.
 * getStreamSize and setStreamSize act on the vector alone. Writing past the end grows the vector,
 * and data hands back the bytes so a written state can be inspected or fed to a new stream.
 */
#pragma once

// An in-memory stream for component states, as hosts hand them to IComponent::setState: a read the data
// cannot fill hands over what is left and reports success, and seeking past the end is allowed.
#include <pluginterfaces/base/ibstream.h>

#include <algorithm>
#include <cstring>
#include <vector>

class Vst3MemoryStream final : public Steinberg::IBStream, public Steinberg::ISizeableStream
{
public:
    Vst3MemoryStream() = default;
    // Takes the content by value and moves it in; the position starts at 0, so reads begin at the
    // front.
    explicit Vst3MemoryStream (std::vector<char> content)
        : bytes (std::move (content))
    {
    }

    const std::vector<char>& data() const { return bytes; }

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override
    {
        QUERY_INTERFACE (iid, obj, Steinberg::FUnknown::iid, Steinberg::IBStream)
        QUERY_INTERFACE (iid, obj, Steinberg::IBStream::iid, Steinberg::IBStream)
        QUERY_INTERFACE (iid, obj, Steinberg::ISizeableStream::iid, Steinberg::ISizeableStream)
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }

    // Lives on the caller's stack; reference counts are not needed.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    // release never deletes the object.
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    Steinberg::tresult PLUGIN_API read (void* buffer, Steinberg::int32 numBytes,
                                        Steinberg::int32* numBytesRead) override
    {
        if (numBytes < 0)
            return Steinberg::kInvalidArgument;

        // Clamps to zero when a seek has left the position past the end. For example, with 10
        // bytes at position 6, a read of 8 gives a count of 4 and leaves the position at 10.
        const auto available = std::max ((Steinberg::int64) bytes.size() - position, (Steinberg::int64) 0);
        const auto count = std::min ((Steinberg::int64) numBytes, available);

        if (count > 0)
            std::memcpy (buffer, bytes.data() + position, (size_t) count);

        position += count;

        if (numBytesRead != nullptr)
            *numBytesRead = (Steinberg::int32) count;

        return Steinberg::kResultTrue;
    }

    Steinberg::tresult PLUGIN_API write (void* buffer, Steinberg::int32 numBytes,
                                         Steinberg::int32* numBytesWritten) override
    {
        if (numBytes < 0)
            return Steinberg::kInvalidArgument;

        // Grows the vector to cover the write, and a gap left by a seek past the end is filled
        // with zero bytes. For example, size 4 at position 6, writing 2, gives 8 bytes, with bytes
        // 4 and 5 zero.
        if ((size_t) (position + numBytes) > bytes.size())
            bytes.resize ((size_t) (position + numBytes));

        std::memcpy (bytes.data() + position, buffer, (size_t) numBytes);
        position += numBytes;

        if (numBytesWritten != nullptr)
            *numBytesWritten = numBytes;

        return Steinberg::kResultTrue;
    }

    Steinberg::tresult PLUGIN_API seek (Steinberg::int64 pos, Steinberg::int32 mode, Steinberg::int64* result) override
    {
        // Any mode other than current or end is taken as counting from the start.
        const auto base = mode == kIBSeekCur ? position : mode == kIBSeekEnd ? (Steinberg::int64) bytes.size() : 0;

        // Only a negative target is refused; there is no upper limit.
        if (base + pos < 0)
            return Steinberg::kInvalidArgument;

        position = base + pos;

        if (result != nullptr)
            *result = position;

        return Steinberg::kResultTrue;
    }

    Steinberg::tresult PLUGIN_API tell (Steinberg::int64* pos) override
    {
        if (pos == nullptr)
            return Steinberg::kInvalidArgument;

        *pos = position;
        return Steinberg::kResultTrue;
    }

    Steinberg::tresult PLUGIN_API getStreamSize (Steinberg::int64& size) override
    {
        size = (Steinberg::int64) bytes.size();
        return Steinberg::kResultTrue;
    }

    // The position is left where it is, so shrinking the stream below it makes later reads return
    // nothing.
    Steinberg::tresult PLUGIN_API setStreamSize (Steinberg::int64 size) override
    {
        if (size < 0)
            return Steinberg::kInvalidArgument;

        bytes.resize ((size_t) size);
        return Steinberg::kResultTrue;
    }

private:
    std::vector<char> bytes;
    Steinberg::int64 position = 0;
};
