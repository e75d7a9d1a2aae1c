#ifndef LINEBUS_H
#define LINEBUS_H

#include "peerprocess.h"
#include "ptylinks.h"

#include <QString>
#include <QStringList>

#include <memory>

// The serial line of linebus.py, shared by several scripted devices as the
// stations of an RS-485 line share it: the driver opens driverSide(), each
// device one of deviceSides(); what the driver sends reaches every device,
// what a device sends reaches the driver.
class LineBus
{
public:
    LineBus() = default;
    ~LineBus();
    LineBus(const LineBus &) = delete;
    LineBus &operator=(const LineBus &) = delete;

    bool start(int devices);
    void stop();
    QString lastError() const { return m_lastError; }

    QString driverSide() const { return m_driverSide; }
    QStringList deviceSides() const { return m_deviceSides; }

private:
    std::unique_ptr<PeerProcess> m_process;
    PtyLinks m_links;
    QString m_driverSide;
    QStringList m_deviceSides;
    QString m_lastError;
};

#endif // LINEBUS_H
