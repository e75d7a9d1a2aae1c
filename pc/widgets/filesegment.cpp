#include "filesegment.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstring>

const char FileSegment::DefaultKey[] = "mirtel_file_content";

FileSegment::FileSegment(const QString &key)
    : m_memory(key)
{
    attach();
}

void FileSegment::attach()
{
    if (m_memory.attach(QSharedMemory::ReadWrite))
        return;
    if (m_memory.create(SegmentSize, QSharedMemory::ReadWrite)) {
        m_memory.lock();
        std::memset(m_memory.data(), 0, size_t(m_memory.size()));
        m_memory.unlock();
        return;
    }
    if (m_memory.error() == QSharedMemory::AlreadyExists)
        m_memory.attach(QSharedMemory::ReadWrite);
}

FileSegment::Result FileSegment::load(const QString &path)
{
    if (!isAttached())
        return NotAttached;
    QFile file(path);
    const qint64 size = QFileInfo(path).size();
    if (size <= 0 || size > LargestFile)
        return BadSize;
    // A segment another process made smaller than the file needs is never
    // written past its end.
    if (m_memory.size() < HeadSize + size)
        return NotAttached;
    if (!file.open(QIODevice::ReadOnly))
        return CannotRead;
    const QByteArray bytes = file.read(size);
    file.close();
    if (bytes.size() != size)
        return CannotRead;

    const QByteArray name = QFileInfo(path).fileName().toLocal8Bit().left(NameSize);
    const quint32 length = quint32(size);
    const quint16 sum = sumOf(bytes);
    m_memory.lock();
    auto *segment = static_cast<char *>(m_memory.data());
    std::memcpy(segment + HeadSize, bytes.constData(), size_t(size));
    std::memcpy(segment + 4, &sum, sizeof sum);
    std::memset(segment + NameOffset, 0, NameSize);
    std::memcpy(segment + NameOffset, name.constData(), size_t(name.size()));
    std::memcpy(segment, &length, sizeof length);
    m_memory.unlock();
    return Loaded;
}

QString FileSegment::errorText(Result result)
{
    switch (result) {
    case Loaded:
        return QString();
    case NotAttached:
        return QCoreApplication::translate("BrowseFile", "Internal Error!");
    case BadSize:
        return QCoreApplication::translate("BrowseFile", "Invalid File Size(0 < valid size <= 128KB)!");
    case CannotRead:
        break;
    }
    return QCoreApplication::translate("BrowseFile", "failed to open file");
}

quint16 FileSegment::sumOf(const QByteArray &bytes)
{
    quint16 sum = 0;
    for (const char byte : bytes)
        sum = quint16(sum + uchar(byte));
    return sum;
}
