#include "pcserialline.h"

#include "rootfolder.h"

#include <QDebug>

#include <cerrno>

QString PcSerialLine::portPath(int portNumber) const
{
    QReadLocker locker(&m_lock);
    const auto it = m_portPaths.constFind(portNumber);
    // On a PC the panel's device names lie below the root folder, where a
    // test or a PC lays its own devices.
    return it != m_portPaths.constEnd() ? it.value() : RootFolder::path(KernelSerialLine::portPath(portNumber));
}

int PcSerialLine::setUartBaudRate(int portIndex, int baud)
{
    qDebug() << "UART register access is refused off the panel: port" << portIndex
             << "baud rate" << baud;
    return EOPNOTSUPP;
}

void PcSerialLine::setPortPath(int portNumber, const QString &path)
{
    QWriteLocker locker(&m_lock);
    m_portPaths.insert(portNumber, path);
}

void PcSerialLine::clearPortPaths()
{
    QWriteLocker locker(&m_lock);
    m_portPaths.clear();
}
