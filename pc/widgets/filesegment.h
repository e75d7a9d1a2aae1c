#ifndef FILESEGMENT_H
#define FILESEGMENT_H

#include <QSharedMemory>
#include <QString>

// The shared-memory segment through which a chosen file goes to another
// process: at 0 the file's size (4 bytes), at 4 the 16-bit sum of its
// bytes, at 6 its name without folder (248 bytes, zero-filled, not
// terminated when full), at 256 its bytes, in the machine's byte order.
class FileSegment
{
public:
    static constexpr int SegmentSize = 136192;
    static constexpr int HeadSize = 256;
    static constexpr int LargestFile = 131072;
    static constexpr int NameOffset = 6;
    static constexpr int NameSize = 248;
    static const char DefaultKey[];

    enum Result { Loaded, NotAttached, BadSize, CannotRead };

    // Attaches to the segment, or creates it zero-filled.
    explicit FileSegment(const QString &key = QLatin1String(DefaultKey));

    bool isAttached() const { return m_memory.isAttached(); }
    // The file's bytes and head in the segment; on failure the segment
    // stays as it was.
    Result load(const QString &path);
    // The text an operator is shown for a failed load.
    static QString errorText(Result result);
    static quint16 sumOf(const QByteArray &bytes);

private:
    void attach();

    QSharedMemory m_memory;
};

#endif // FILESEGMENT_H
