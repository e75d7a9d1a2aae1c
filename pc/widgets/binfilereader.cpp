#include "binfilereader.h"

#include <QDebug>

namespace {

constexpr qint64 largestWindow = 65536;

} // namespace

BinFileReader::~BinFileReader()
{
    close();
}

bool BinFileReader::open(const QString &path)
{
    close();
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        qWarning("Error %i: %s", int(m_file.error()), m_file.errorString().toUtf8().constData());
        m_error = m_file.errorString();
        return false;
    }
    m_size = m_file.size();
    m_windowSize = qMin(m_size, largestWindow);
    fillWindowAt(0);
    return true;
}

void BinFileReader::close()
{
    if (m_file.isOpen())
        m_file.close();
    m_size = -1;
    m_window.clear();
    m_windowStart = 0;
    m_windowEnd = -1;
}

QByteArray BinFileReader::bytesAt(qint64 offset, int count)
{
    if (m_size <= 0 || offset < 0 || offset >= m_size || count <= 0)
        return QByteArray();
    if (offset < m_windowStart)
        fillWindowAt(offset - m_windowSize * 3 / 4);
    else if (m_windowEnd < qMin(m_size, offset + count) - 1)
        fillWindowAt(offset - m_windowSize / 4);
    const qint64 from = offset - m_windowStart;
    if (from < 0 || from >= m_window.size())
        return QByteArray();
    return m_window.mid(int(from), count);
}

void BinFileReader::fillWindowAt(qint64 offset)
{
    offset = qMax<qint64>(offset, 0);
    m_window = m_file.seek(offset) ? m_file.read(m_windowSize) : QByteArray();
    m_windowStart = offset;
    m_windowEnd = offset + m_window.size() - 1;
}
