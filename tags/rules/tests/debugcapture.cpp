/*
 * Installs a Qt message handler that appends each message to one file-wide list under a mutex, and
 * puts the previous handler back on destruction. Construction clears that shared list, so a second
 * live capture empties the first one's lines.
 */
#include "debugcapture.h"

#include <QMutex>

namespace {

QMutex captureMutex;
QStringList capturedLines;

void captureMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    QMutexLocker locker(&captureMutex);
    capturedLines.append(message);
}

} // namespace

DebugCapture::DebugCapture()
{
    QMutexLocker locker(&captureMutex);
    capturedLines.clear();
    m_previous = qInstallMessageHandler(captureMessage);
}

DebugCapture::~DebugCapture()
{
    qInstallMessageHandler(m_previous);
}

QStringList DebugCapture::lines() const
{
    QMutexLocker locker(&captureMutex);
    return capturedLines;
}

QStringList DebugCapture::linesContaining(const QString &text) const
{
    return lines().filter(text);
}
