/*
 * Collects written bytes in a buffer and logs each line once its newline arrives, or what is left
 * on destruction.
 */
#include "loglinedevice.h"

#include <QDebug>

LogLineDevice::LogLineDevice(QObject *parent)
    : QIODevice(parent)
{
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

LogLineDevice::~LogLineDevice()
{
    if (!m_partial.isEmpty())
        logLine(m_partial);
}

qint64 LogLineDevice::readData(char *, qint64)
{
    return -1;
}

qint64 LogLineDevice::writeData(const char *data, qint64 size)
{
    m_partial.append(data, int(size));
    int start = 0;
    // Writing "ab\ncd" logs "ab", moves start to 3 and leaves "cd" for the next write.
    for (int end = m_partial.indexOf('\n'); end >= 0; end = m_partial.indexOf('\n', start)) {
        logLine(m_partial.mid(start, end - start));
        start = end + 1;
    }
    m_partial.remove(0, start);
    return size;
}

void LogLineDevice::logLine(const QByteArray &line)
{
    qInfo().noquote() << QString::fromUtf8(line);
}
