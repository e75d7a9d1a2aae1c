/*
 * Moves whole sectors between a caller's byte array and the volume through a page-aligned buffer.
 * Both write() and read() hand that buffer to transfer(), which opens the volume, loops until all
 * bytes are moved and reports an outcome. The callers turn that outcome into a bool and a message
 * on the output stream; a failed open is already reported inside transfer(). When direct I/O is
 * refused, at the open or later, transfer() goes on with a descriptor opened without it.
 */
#include "blockvolume.h"

#include "mailboxblock.h"
#include "systemerror.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

// O_DIRECT wants buffers aligned to the device's logical block; a page
// covers every block size there is.
constexpr size_t bufferAlignment = 4096;

// Owns the memory for one transfer. Copying is forbidden because two owners would free the same
// block; data() is null when the allocation failed.
class AlignedBuffer
{
public:
    explicit AlignedBuffer(int size)
    {
        // posix_memalign() reports failure by its return value, so the pointer is reset
        // explicitly. At least one byte is asked for, because a request for none may yield null
        // and look like a failure.
        if (::posix_memalign(&m_data, bufferAlignment, size_t(qMax(size, 1))) != 0)
            m_data = nullptr;
    }
    ~AlignedBuffer() { std::free(m_data); }
    AlignedBuffer(const AlignedBuffer &) = delete;
    AlignedBuffer &operator=(const AlignedBuffer &) = delete;

    char *data() const { return static_cast<char *>(m_data); }

private:
    void *m_data = nullptr;
};

int roundedToSectors(int count)
{
    return int(MailboxBlock::transferSize(quint32(count)));
}

} // namespace

// Holds the open file for one transfer and closes it on every way out. It also remembers whether
// the file was opened with O_DIRECT, which decides about cache dropping, flushing and the
// fallback.
class BlockVolume::Descriptor
{
public:
    ~Descriptor() { close(); }
    void close()
    {
        if (fd >= 0)
            ::close(fd);
        // Marks it closed, so that the destructor does not close the same number a second time.
        fd = -1;
    }

    int fd = -1;
    bool direct = false;
};

BlockVolume::BlockVolume(const QString &devicePath, QTextStream &out)
    : m_path(devicePath)
    , m_out(out)
    , m_open([](const QByteArray &path, int flags) { return ::open(path.constData(), flags | O_CLOEXEC); })
{
}

bool BlockVolume::write(const QByteArray &bytes, qint64 offset)
{
    const int count = bytes.size();
    // A partial sector is refused, without a message, before the volume is opened.
    if (count % MailboxBlock::SectorSize != 0)
        return false;
    AlignedBuffer buffer(count);
    if (!buffer.data())
        return false;
    // The byte array's own storage has no page alignment, so direct I/O needs this copy.
    std::copy(bytes.cbegin(), bytes.cend(), buffer.data());
    switch (transfer(Writing, buffer.data(), count, offset)) {
    case Done:
        return true;
    case OpenFailed:
        return false;
    case EndOfVolume:
        m_out << QStringLiteral("Error: dwBytesWritten != BLOCK_SIZE") << Qt::endl;
        return false;
    case Failed:
        break;
    }
    m_out << systemErrorLine("pwrite", errno) << Qt::endl;
    m_out << QStringLiteral("Terminal failure: Unable to write to %1.").arg(m_path) << Qt::endl;
    return false;
}

bool BlockVolume::read(QByteArray &bytes, int count, qint64 offset)
{
    const int sectors = roundedToSectors(count);
    AlignedBuffer buffer(sectors);
    if (!buffer.data())
        return false;
    switch (transfer(Reading, buffer.data(), sectors, offset)) {
    case Done:
        // The padding read to fill the last sector is cut off here. On failure the caller's array
        // is left unchanged.
        bytes = QByteArray(buffer.data(), count);
        return true;
    case OpenFailed:
        return false;
    case EndOfVolume:
        m_out << QStringLiteral("No data read from file %1").arg(m_path) << Qt::endl;
        return false;
    case Failed:
        break;
    }
    m_out << systemErrorLine("pread", errno) << Qt::endl;
    m_out << QStringLiteral("Terminal failure: Unable to read from %1.").arg(m_path) << Qt::endl;
    return false;
}

bool BlockVolume::open(Descriptor &descriptor, Direction direction, bool direct)
{
    // The same object is reused when falling back, so the earlier descriptor is closed before its
    // number is overwritten.
    descriptor.close();
    const int access = direction == Writing ? O_WRONLY : O_RDONLY;
    descriptor.fd = m_open(QFile::encodeName(m_path), direct ? access | O_DIRECT : access);
    descriptor.direct = direct && descriptor.fd >= 0;
    return descriptor.fd >= 0;
}

BlockVolume::Outcome BlockVolume::transfer(Direction direction, char *buffer, int count, qint64 offset)
{
    Descriptor descriptor;
    // File systems without direct I/O refuse the flag with EINVAL.
    if (!open(descriptor, direction, true) && (errno != EINVAL || !open(descriptor, direction, false))) {
        m_out << systemErrorLine("open", errno) << Qt::endl;
        m_out << QStringLiteral("Terminal failure: Unable to open file \"%1\" for %2.")
                     .arg(m_path, direction == Writing ? QLatin1String("write") : QLatin1String("read"))
              << Qt::endl;
        return OpenFailed;
    }
    // Counts the bytes already moved, so a short transfer resumes where it stopped: with 4096
    // wanted and 1024 moved, the next call takes 3072 bytes at offset + 1024.
    int done = 0;
    while (done < count) {
        // Repeated before each buffered read, since pages cached earlier could hold what the
        // volume contained before the panel wrote.
        if (!descriptor.direct && direction == Reading)
            ::posix_fadvise(descriptor.fd, offset + done, count - done, POSIX_FADV_DONTNEED);
        const size_t left = size_t(count - done);
        const ssize_t moved = direction == Writing ? ::pwrite(descriptor.fd, buffer + done, left, offset + done)
                                                   : ::pread(descriptor.fd, buffer + done, left, offset + done);
        // Interrupted by a signal before anything moved, so the same call is simply repeated.
        if (moved < 0 && errno == EINTR)
            continue;
        // The file system took the flag but not this offset or size: go on
        // through the page cache, flushed and dropped.
        if (moved < 0 && errno == EINVAL && descriptor.direct) {
            // The progress in `done` is kept across the reopening. The new descriptor is not
            // direct, so another EINVAL counts as a failure instead of looping.
            if (!open(descriptor, direction, false))
                return Failed;
            continue;
        }
        if (moved < 0)
            return Failed;
        // Without this exit, a read at the end of the volume would return 0 for ever and the loop
        // would not finish.
        if (moved == 0)
            return EndOfVolume;
        done += int(moved);
    }
    // One flush after the loop covers all the buffered writes; until it succeeds, the data may
    // exist only in the page cache.
    if (direction == Writing && !descriptor.direct && ::fdatasync(descriptor.fd) != 0)
        return Failed;
    return Done;
}
