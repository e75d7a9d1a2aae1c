/*
 * Gives bounds-checked access to a keyed shared-memory segment used by several threads and
 * processes. Reads, writes and modifications go through Lock and then contains(), which refuses
 * bytes outside the attached size. Attaching, changing the key and refusing take only the thread
 * lock, and share the private helpers that expect it to be held. An attach first gives the handle
 * the wanted key, then looks for an existing segment before making one.
 */
#include "sharedwordsegment.h"

#include "kmessagecenter.h"
#include "ownedipc.h"

#include <QDebug>

#include <cstring>

SharedWordSegment::Lock::Lock(SharedWordSegment &segment)
    : m_segment(segment.m_segment)
    , m_threads(&segment.m_threadLock)
{
    m_segment.lock();
}

SharedWordSegment::Lock::~Lock()
{
    // The body runs before the members are destroyed, so the system-wide lock is released first
    // and the thread lock last, the reverse of how they were taken.
    m_segment.unlock();
}

SharedWordSegment::SharedWordSegment(const QString &key) : m_key(key) {}

void SharedWordSegment::setKey(const QString &key)
{
    QMutexLocker threads(&m_threadLock);
    if (m_key == key)
        return;
    m_key = key;
    // Setting a key detaches the handle. The empty key differs from the new one, so takeKey()
    // hands over m_key at the next attach.
    m_segment.setKey(QString());
}

bool SharedWordSegment::isAttached() const
{
    QMutexLocker threads(&m_threadLock);
    return m_segment.isAttached();
}

int SharedWordSegment::size() const
{
    QMutexLocker threads(&m_threadLock);
    return attachedSize();
}

int SharedWordSegment::attachedSize() const
{
    // Another process may have made the segment with a different size: a smaller one limits every
    // access, and the surplus of a larger one is not used. Zero while detached makes contains()
    // refuse any byte.
    return m_segment.isAttached() ? qMin(m_segment.size(), TotalSize) : 0;
}

bool SharedWordSegment::attach()
{
    QMutexLocker threads(&m_threadLock);
    return attachSegment();
}

bool SharedWordSegment::attachExisting()
{
    QMutexLocker threads(&m_threadLock);
    QString why;
    if (m_segment.isAttached())
        return true;
    if (takeKey(why) && OwnedIpc::attach(m_segment, QSharedMemory::ReadWrite, &why))
        return true;
    m_failure = why;
    return false;
}

bool SharedWordSegment::takeKey(QString &why)
{
    // A handle that has the key already keeps it, so a repeated attempt does not set it again.
    if (m_segment.key() == m_key)
        return true;
    if (OwnedIpc::setKey(m_segment, m_key, &why))
        return true;
    tellRefusal(why);
    return false;
}

void SharedWordSegment::tellRefusal(const QString &why) const
{
    // One entry, whichever handle tells.
    static const QObject owner;
    KHost::postMessage(&owner, QStringLiteral("Internal memory"),
                       QStringLiteral("the segment \"%1\" is refused: %2").arg(m_key, why));
}

bool SharedWordSegment::attachSegment()
{
    if (m_segment.isAttached())
        return true;
    QString why;
    if (!takeKey(why)) {
        m_failure = why;
        return false;
    }
    // Attach before creating: QSharedMemory::create() first sets the
    // segment's lock free, even when the segment exists and another handle
    // holds the lock, and the two would then change the same words at once.
    if (OwnedIpc::attach(m_segment, QSharedMemory::ReadWrite, &why)) {
        qDebug() << "Internal Memory attach SUCESS";
        return true;
    }
    if (OwnedIpc::create(m_segment, TotalSize, &why)) {
        qDebug() << "SharedMemory Created!!!";
        return true;
    }
    qDebug().noquote() << "Unable to create shared memory segment." << why;
    qDebug() << "try to attach";
    // Another process may have made the segment between the first attach and the create, which
    // makes the create fail; this second attach then finds it.
    if (!OwnedIpc::attach(m_segment, QSharedMemory::ReadWrite, &why)) {
        m_failure = why;
        qWarning().noquote() << "Internal Memory attach FAIL!" << why;
        return false;
    }
    qDebug() << "Internal Memory attach SUCESS";
    return true;
}

QString SharedWordSegment::failure() const
{
    QMutexLocker threads(&m_threadLock);
    return m_failure;
}

bool SharedWordSegment::attachAndClear()
{
    QMutexLocker threads(&m_threadLock);
    // Without the detach, attachSegment() would return at once and keep the present attachment.
    if (m_segment.isAttached() && !m_segment.detach())
        qDebug() << "Unable to detach from shared memory!!";
    if (!attachSegment())
        return false;
    // The segment is locked directly because m_threadLock is already held and not recursive: a
    // Lock object here would wait for itself. The zeros are seen by every process attached to the
    // segment.
    m_segment.lock();
    std::memset(m_segment.data(), 0, size_t(attachedSize()));
    m_segment.unlock();
    return true;
}

void SharedWordSegment::refuse(const QString &why)
{
    QMutexLocker threads(&m_threadLock);
    if (m_segment.isAttached() && !m_segment.detach())
        qDebug() << "Unable to detach from shared memory!!";
    // m_key stays as it is, so setKey() with the same key returns early and does not undo the
    // refusal.
    m_segment.setKey(QString());
    m_failure = why;
    tellRefusal(why);
}

bool SharedWordSegment::contains(int offset, qint64 size) const
{
    // The 64-bit size makes the sum 64-bit too, so a large offset cannot wrap round. With 256002
    // bytes attached, offset 256000 takes 2 bytes but not 3.
    return offset >= 0 && size >= 0 && offset + size <= attachedSize();
}

bool SharedWordSegment::read(int offset, int size, QByteArray &out)
{
    Lock lock(*this);
    if (!contains(offset, size))
        return false;
    // This constructor copies the bytes, so the result stays valid after the lock is released and
    // the segment detached.
    out = QByteArray(static_cast<const char *>(m_segment.constData()) + offset, size);
    return true;
}

bool SharedWordSegment::write(int offset, const QByteArray &data)
{
    Lock lock(*this);
    if (!contains(offset, data.size()))
        return false;
    std::memcpy(static_cast<char *>(m_segment.data()) + offset, data.constData(), size_t(data.size()));
    return true;
}

bool SharedWordSegment::modify(int offset, int size, const std::function<void(QByteArray &)> &change)
{
    Lock lock(*this);
    if (!contains(offset, size))
        return false;
    char *bytes = static_cast<char *>(m_segment.data()) + offset;
    QByteArray value(bytes, size);
    // Runs with both locks held, so the callback must not use this object again: the thread lock
    // would block it for good. It works on a copy; if it returns 2 of 4 bytes, only the first 2
    // are stored.
    change(value);
    // The change must not grow the span beyond what was checked.
    std::memcpy(bytes, value.constData(), size_t(qMin(size, value.size())));
    return true;
}
