#ifndef SHAREDWORDSEGMENT_H
#define SHAREDWORDSEGMENT_H

#include <QByteArray>
#include <QSharedMemory>
#include <QString>

#include <functional>

// The volatile words of internal memory: a keyed shared-memory segment
// that other processes of the system attach by the same key and size.
// Bytes are stored as the writer gives them. Every access lies wholly
// inside the segment or fails, and holds the segment's system-wide lock.
class SharedWordSegment
{
public:
    static constexpr int TotalSize = 256002;

    explicit SharedWordSegment(const QString &key);

    // Creates the segment, or attaches an existing one, leaving its bytes
    // as the other users wrote them. False when neither worked; every
    // access then fails.
    bool attach();
    // The same, and then fills the segment with zeros.
    bool attachAndClear();
    bool isAttached() const { return m_segment.isAttached(); }
    // Usable bytes: the segment's size, at most TotalSize.
    int size() const;

    bool read(int offset, int size, QByteArray &out);
    bool write(int offset, const QByteArray &data);
    // Hands the `size` bytes at `offset` to `change` and stores them back,
    // all under one lock.
    bool modify(int offset, int size, const std::function<void(QByteArray &)> &change);

private:
    bool contains(int offset, qint64 size) const;

    QSharedMemory m_segment;
};

#endif // SHAREDWORDSEGMENT_H
