/*
 * Runs the S7 server as a child process and exchanges data with it through the area files in a
 * temporary folder, not over the protocol. The folder and port belong to this object rather than
 * to the process, so both outlast a stop().
 */
#include "s7testserver.h"

#include <QFile>

S7TestServer::S7TestServer()
    : S7TestServer(Options())
{
}

S7TestServer::S7TestServer(const Options &options)
    : m_options(options)
{
}

// Members go in reverse order of declaration, so the process is released before the folder holding
// its mapped files.
S7TestServer::~S7TestServer() = default;

bool S7TestServer::start()
{
    if (!m_folder.isValid()) {
        m_lastError = QStringLiteral("no folder for the server's memory");
        return false;
    }
    QStringList arguments{QStringLiteral("--port"), QString::number(port()), QStringLiteral("--memory"),
                          m_folder.path(), QStringLiteral("--size"), QString::number(m_options.areaSize),
                          QStringLiteral("--pdu"), QString::number(m_options.pduLength)};
    for (int block : m_options.dataBlocks)
        arguments << QStringLiteral("--db") << QString::number(block);
    m_process = std::make_unique<PeerProcess>(QStringLiteral(HMI_S7_TEST_SERVER), arguments);
    m_process->setReadyLine(QRegularExpression(QStringLiteral("^ready \\d+$")));
    if (!m_process->start()) {
        m_lastError = m_process->lastError();
        return false;
    }
    return true;
}

void S7TestServer::stop()
{
    m_process.reset();
}

QString S7TestServer::areaPath(const QString &area) const
{
    return m_folder.filePath(area);
}

QByteArray S7TestServer::memory(const QString &area, int offset, int count) const
{
    QFile file(areaPath(area));
    if (!file.open(QIODevice::ReadOnly) || !file.seek(offset))
        return QByteArray();
    const QByteArray bytes = file.read(count);
    // A read past the end of the area comes back short and is dropped whole.
    return bytes.size() == count ? bytes : QByteArray();
}

bool S7TestServer::setMemory(const QString &area, int offset, const QByteArray &bytes) const
{
    QFile file(areaPath(area));
    // ReadWrite keeps the existing contents, and the size check keeps a write from growing the
    // file: with 1024 bytes, 4 bytes at offset 1020 fit, 5 are refused.
    return file.open(QIODevice::ReadWrite) && offset + bytes.size() <= file.size() && file.seek(offset)
           && file.write(bytes) == bytes.size();
}
