#include "sharedwordsegment.h"

#include <QDebug>

#include <cstring>

SharedWordSegment::SharedWordSegment(const QString &key)
{
    m_segment.setKey(key);
}

int SharedWordSegment::size() const
{
    return m_segment.isAttached() ? qMin(m_segment.size(), TotalSize) : 0;
}

bool SharedWordSegment::attach()
{
    if (m_segment.isAttached())
        return true;
    if (m_segment.create(TotalSize, QSharedMemory::ReadWrite)) {
        qDebug() << "SharedMemory Created!!!";
        return true;
    }
    qDebug() << "Unable to create shared memory segment." << m_segment.errorString();
    qDebug() << "try to attach";
    if (!m_segment.attach(QSharedMemory::ReadWrite)) {
        qDebug() << "Internal Memory attach FAIL!" << m_segment.errorString();
        return false;
    }
    qDebug() << "Internal Memory attach SUCESS";
    return true;
}

bool SharedWordSegment::attachAndClear()
{
    if (m_segment.isAttached() && !m_segment.detach())
        qDebug() << "Unable to detach from shared memory!!";
    if (!attach())
        return false;
    m_segment.lock();
    std::memset(m_segment.data(), 0, size_t(size()));
    m_segment.unlock();
    return true;
}

bool SharedWordSegment::contains(int offset, qint64 size) const
{
    return offset >= 0 && size >= 0 && offset + size <= this->size();
}

bool SharedWordSegment::read(int offset, int size, QByteArray &out)
{
    if (!contains(offset, size))
        return false;
    m_segment.lock();
    out = QByteArray(static_cast<const char *>(m_segment.constData()) + offset, size);
    m_segment.unlock();
    return true;
}

bool SharedWordSegment::write(int offset, const QByteArray &data)
{
    if (!contains(offset, data.size()))
        return false;
    m_segment.lock();
    std::memcpy(static_cast<char *>(m_segment.data()) + offset, data.constData(), size_t(data.size()));
    m_segment.unlock();
    return true;
}

bool SharedWordSegment::modify(int offset, int size, const std::function<void(QByteArray &)> &change)
{
    if (!contains(offset, size))
        return false;
    m_segment.lock();
    char *bytes = static_cast<char *>(m_segment.data()) + offset;
    QByteArray value(bytes, size);
    change(value);
    // The change must not grow the span beyond what was checked.
    std::memcpy(bytes, value.constData(), size_t(qMin(size, value.size())));
    m_segment.unlock();
    return true;
}
