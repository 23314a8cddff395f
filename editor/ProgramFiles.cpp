#include "editor/ProgramFiles.h"

#include "core/StateDocument.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    struct ScopedDescriptor
    {
        explicit ScopedDescriptor (int d)
            : descriptor (d)
        {
        }

        ~ScopedDescriptor()
        {
            if (descriptor >= 0)
                ::close (descriptor);
        }

        const int descriptor;
    };

    // At most maximumFileSize bytes of a regular file, looked at through the descriptor that is read, so that
    // nothing can be swapped in between the look and the read. False for anything else.
    bool readRegularFile (const juce::File& file, juce::MemoryBlock& bytes)
    {
        // Non-blocking, so that opening a pipe does not wait for a writer; the look below refuses it anyway.
        const ScopedDescriptor input { ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) };

        if (input.descriptor < 0)
            return false;

        struct stat info;

        if (::fstat (input.descriptor, &info) != 0 || ! S_ISREG (info.st_mode) ||
            (juce::int64) info.st_size > ProgramFiles::maximumFileSize)
            return false;

        // The file may still grow: one byte beyond the limit is enough to tell.
        const auto limit = (size_t) ProgramFiles::maximumFileSize + 1;
        bytes.setSize (std::min (limit, (size_t) info.st_size + 1));
        size_t total = 0;

        for (;;)
        {
            if (total == bytes.getSize())
            {
                if (total >= limit)
                    return false;

                bytes.setSize (std::min (limit, total * 2 + 1));
            }

            const auto got =
                ::read (input.descriptor, static_cast<char*> (bytes.getData()) + total, bytes.getSize() - total);

            if (got < 0)
                return false;

            if (got == 0)
                break;

            total += (size_t) got;
        }

        bytes.setSize (total);
        return true;
    }
} // namespace

namespace ProgramFiles
{
    std::unique_ptr<juce::XmlElement> read (const juce::File& file)
    {
        if (file == juce::File())
            return {};

        juce::MemoryBlock bytes;

        if (! readRegularFile (file, bytes))
            return {};

        // The same road as the host's state.
        return parseStateDocument (static_cast<const char*> (bytes.getData()), bytes.getSize());
    }

    juce::Result write (const juce::File& file, const juce::XmlElement& element)
    {
        // Otherwise the new file would only fail to take the folder's place at the very end.
        if (file.isDirectory())
            return juce::Result::fail ("A folder of that name is in the way.");

        const auto text = element.toString();
        juce::TemporaryFile temporary (file);

        {
            juce::FileOutputStream output (temporary.getFile());

            if (output.failedToOpen())
                return output.getStatus();

            const bool written = output.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
            output.flush();

            if (output.getStatus().failed())
                return output.getStatus();

            if (! written)
                return juce::Result::fail ("The file could not be written completely.");
        }

        if (! temporary.overwriteTargetFileWithTemporary())
            return juce::Result::fail ("The written file could not take the place of the old one.");

        return juce::Result::ok();
    }
} // namespace ProgramFiles
