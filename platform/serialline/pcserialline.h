#ifndef PCSERIALLINE_H
#define PCSERIALLINE_H

#include "kernelserialline.h"

#include <QHash>
#include <QReadWriteLock>

// The serial line of a Linux PC. RS-485 mode and low latency go to the
// kernel like on the panel; the panel's UART registers do not exist here,
// so a special baud rate is refused and logged. A port number can be
// pointed at another device (a USB adapter, a pty in tests); the others
// are the panel's names below the root folder (RootFolder).
class PcSerialLine : public KernelSerialLine
{
public:
    QString portPath(int portNumber) const override;
    int setUartBaudRate(int portIndex, int baud) override;

    // Serial port `portNumber` opens `path` from now on.
    void setPortPath(int portNumber, const QString &path);
    // Back to the panel's naming for every port.
    void clearPortPaths();

private:
    mutable QReadWriteLock m_lock;
    QHash<int, QString> m_portPaths;
};

#endif // PCSERIALLINE_H
