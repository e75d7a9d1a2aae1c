#ifndef SHAREDWORDSEGMENT_H
#define SHAREDWORDSEGMENT_H

#include <QByteArray>
#include <QMutex>
#include <QSharedMemory>
#include <QString>

#include <functional>

// The volatile words of internal memory: a keyed shared-memory segment
// that other processes of the system attach by the same key and size.
// Bytes are stored as the writer gives them. Every access lies wholly
// inside the segment or fails, and holds the segment's system-wide lock.
// That lock belongs to the handle, not to a thread: a second thread on
// the same handle would pass it ("already locked"), so an in-process
// lock orders the threads first. A segment or lock that another user made
// under the key is refused, never attached or waited on. Thread-safe.
class SharedWordSegment
{
public:
    static constexpr int TotalSize = 256002;

    explicit SharedWordSegment(const QString &key);

    // Another segment from now on: the handle leaves the one it is
    // attached to when the key differs.
    void setKey(const QString &key);

    // Creates the segment, or attaches an existing one, leaving its bytes
    // as the other users wrote them. False when neither worked; every
    // access then fails.
    bool attach();
    // Attaches the segment only when its owner has made it already.
    bool attachExisting();
    // The same, and then fills the segment with zeros.
    bool attachAndClear();
    // Leaves the segment alone for `why`, told: every access fails until
    // another key is set.
    void refuse(const QString &why);
    bool isAttached() const;
    // Usable bytes: the segment's size, at most TotalSize.
    int size() const;
    // Why the last attach failed; empty when none did.
    QString failure() const;

    bool read(int offset, int size, QByteArray &out);
    bool write(int offset, const QByteArray &data);
    // Hands the `size` bytes at `offset` to `change` and stores them back,
    // all under one lock.
    bool modify(int offset, int size, const std::function<void(QByteArray &)> &change);

private:
    // Both locks for the lifetime of the object: this process's threads
    // first, then the other processes.
    class Lock
    {
    public:
        explicit Lock(SharedWordSegment &segment);
        ~Lock();

    private:
        QSharedMemory &m_segment;
        QMutexLocker m_threads;
    };

    // These run under the in-process lock.
    bool takeKey(QString &why);
    // In the message center, also without one in the debug output.
    void tellRefusal(const QString &why) const;
    bool attachSegment();
    int attachedSize() const;
    bool contains(int offset, qint64 size) const;

    QString m_key;
    QString m_failure;
    QSharedMemory m_segment;
    mutable QMutex m_threadLock;
};

#endif // SHAREDWORDSEGMENT_H
