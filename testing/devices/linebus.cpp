/*
 * Runs linebus.py as a child process and gives its ptys link names: start() waits for the READY
 * line, links the driver's pty and the comma-separated device ptys, and stop(), which start() and
 * the destructor call first, takes both away again.
 */
#include "linebus.h"

#include "scripteddevice.h"

#include <QRegularExpression>

LineBus::~LineBus()
{
    stop();
}

bool LineBus::start(int devices)
{
    stop();
    const QStringList arguments{QStringLiteral("-u"), ScriptedDevice::scriptPath(QStringLiteral("linebus.py")),
                                QStringLiteral("--devices"), QString::number(devices)};
    m_process = std::make_unique<PeerProcess>(QStringLiteral("/usr/bin/python3"), arguments);
    m_process->setReadyLine(QRegularExpression(QStringLiteral("^READY driver=(\\S+) devices=(\\S+)")));
    m_process->setStartTimeout(20000);
    if (!m_process->start()) {
        m_lastError = m_process->lastError();
        return false;
    }
    const QRegularExpressionMatch ready = m_process->readyMatch();
    m_driverSide = m_links.link(ready.captured(1), QStringLiteral("driver"));
    m_deviceSides = m_links.links(ready.captured(2).split(QLatin1Char(',')), QStringLiteral("device"));
    // A null QString compares equal to an empty one, so contains(QString()) finds a single device
    // whose link came back empty, and one failure gives up the whole line.
    if (m_driverSide.isEmpty() || m_deviceSides.contains(QString())) {
        m_lastError = QStringLiteral("cannot link the line's ptys");
        stop();
        return false;
    }
    return true;
}

void LineBus::stop()
{
    m_links.removeAll();
    if (m_process)
        m_process->stop();
    m_process.reset();
    m_deviceSides.clear();
}
