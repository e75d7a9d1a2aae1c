#ifndef BACNETIPDEVICE_H
#define BACNETIPDEVICE_H

#include "heldport.h"
#include "peerprocess.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <memory>

// npm @bacnet-js/client scripted as a BACnet/IP device on 127.0.0.1
// (testing/devices/bacnet/bacnetdevice.js), on a UDP port of its own.
class BacnetIpDevice
{
public:
    // Empty once the device listens, else what failed.
    QString start()
    {
        const QString npmFolder = QStringLiteral(HMI_NPM_DIR);
        if (!QFileInfo::exists(npmFolder + QStringLiteral("/node_modules/@bacnet-js/client/package.json")))
            return QStringLiteral("scripts/setup installs npm @bacnet-js/client into ") + npmFolder;
        process = std::make_unique<PeerProcess>(
            QStringLiteral("node"),
            QStringList{QStringLiteral(HMI_BACNET_DEVICE), npmFolder, QString::number(port())} + options);
        process->setReadyLine(QRegularExpression(QStringLiteral("^ready")));
        return process->start() ? QString() : process->lastError();
    }
    quint16 port() const { return m_port.port(); }

    // What the device script takes after its port ("values": the analog
    // and binary value objects too); set before start().
    QStringList options;
    std::unique_ptr<PeerProcess> process;

private:
    const HeldPort m_port{HeldPort::Udp};  // the device binds it beside the hold
};

#endif // BACNETIPDEVICE_H
