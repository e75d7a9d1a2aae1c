#ifndef IPPLINKBENCH_H
#define IPPLINKBENCH_H

#include "communicatorcommand.h"
#include "devicesetting.h"
#include "driversetting.h"
#include "interface.h"
#include "tempappdir.h"
#include "zudovivdevice.h"

#include <QJsonArray>
#include <QString>

#include <memory>

// A ZUD-Oviv link for driver tests: a fake device on a free port, a compiled
// project in a temporary application folder whose link 7 points at it, and
// a real TCP channel to the device, left unconnected as link control leaves
// it for TCP drivers.
class IppLinkBench
{
public:
    static constexpr int LinkId = 7;

    IppLinkBench();

    bool start();
    // Tags as {"address": ...} objects; nodes of link 7 as the fixture builder
    // takes them ("ip" and "ipPort" are filled in). Without nodes, station 1
    // is the default.
    bool buildProject(const QJsonArray &tagAddresses, QJsonArray nodes = QJsonArray());
    // Points the channel at the device with these station settings.
    void configureChannel(int station = 1, int retry = 0, int delay = 0);

    TempAppDir appDir;
    ZudOvivDevice device;
    std::unique_ptr<DeviceSetting> deviceSetting;
    std::unique_ptr<DriverSetting> driverSetting;
    std::unique_ptr<Interface> channel;
};

CommunicatorCommand makeCommand(const QString &address, CommunicatorCommand::DataType type, int length);
// "01 00 03 ..."
QString hex(const QByteArray &bytes);
QByteArray fromHex(const char *text);

#endif // IPPLINKBENCH_H
