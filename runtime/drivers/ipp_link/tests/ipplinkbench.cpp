/*
 * Ties a fake device, a compiled project and a TCP channel together. start() has to run first,
 * because the project and the channel both take the device's port; buildProject() and
 * configureChannel() can then be called again for another project or station.
 */
#include "drivercommand.h"
#include "ipplinkbench.h"

#include "fixtureproject.h"

#include <QJsonObject>

IppLinkBench::IppLinkBench() = default;

bool IppLinkBench::start()
{
    if (!appDir.isValid() || !device.start())
        return false;
    configureChannel();
    return true;
}

bool IppLinkBench::buildProject(const QJsonArray &tagAddresses, QJsonArray nodes)
{
    if (nodes.isEmpty())
        nodes.append(QJsonObject{{"id", 1}, {"link", LinkId}, {"station", 1}, {"default", 1}, {"name", "Station 1"}});
    // `nodes` is a copy and toObject() gives another, so the changed node has to be written back.
    for (int i = 0; i < nodes.size(); ++i) {
        QJsonObject node = nodes.at(i).toObject();
        node.insert("ip", "127.0.0.1");
        node.insert("ipPort", int(device.port()));
        nodes[i] = node;
    }
    QJsonArray tags;
    for (int i = 0; i < tagAddresses.size(); ++i) {
        tags.append(QJsonObject{{"id", i + 1}, {"name", QStringLiteral("tag%1").arg(i + 1)}, {"link", LinkId},
                                {"type", 0}, {"address", tagAddresses.at(i).toString()}});
    }
    const QJsonObject project{
        {"links", QJsonArray{QJsonObject{{"id", LinkId}, {"name", "IO"}, {"port", 2000}, {"driver", "ipp_link_drv"},
                                         {"model", "ZUD-Oviv"}}}},
        {"nodes", nodes},
        {"tags", tags},
    };
    return FixtureProject::build(project, appDir.path());
}

void IppLinkBench::configureChannel(int station, int retry, int delay)
{
    // The old channel was given raw pointers to both settings, so it goes before they are
    // replaced.
    channel.reset();
    deviceSetting = std::make_unique<DeviceSetting>(DEVICE_TCP, QStringLiteral("ETHERNET"), 0, 8, 0, 0);
    deviceSetting->setSocketData({{QStringLiteral("127.0.0.1"), QString::number(device.port())}});
    deviceSetting->linkId = LinkId;
    // The first argument is the time-out in milliseconds, which ASilentDeviceTimesOutOnceAnAccess
    // measures.
    driverSetting = std::make_unique<DriverSetting>(1000, retry, station, delay);
    channel = std::make_unique<Interface>();
    channel->init(deviceSetting.get(), driverSetting.get());
}

CommunicatorCommand makeCommand(const QString &address, CommunicatorCommand::DataType type, int length)
{
    return driverCommand(address, type, length);
}

QString hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

QByteArray fromHex(const char *text)
{
    // Qt skips characters that are not hex digits, so the text may hold spaces.
    return QByteArray::fromHex(QByteArray(text));
}
