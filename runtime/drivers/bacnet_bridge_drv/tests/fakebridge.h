#ifndef FAKEBRIDGE_H
#define FAKEBRIDGE_H

#include "bacbridgeprotocol.h"
#include "bridgeimagewriter.h"
#include "bridgelinelock.h"
#include "commandrunner.h"
#include "devicesetting.h"
#include "driverbacnetbridgeclient.h"
#include "drivercommand.h"
#include "driversetting.h"
#include "fakelocalserver.h"
#include "interface.h"
#include "t24_v4202_bac_shm.h"

#include <QCoreApplication>
#include <QSharedMemory>
#include <QVariant>

#include <cstring>
#include <memory>

// A stand-in for a serving bridge server, made by the test itself: the
// port's image with the objects AI.1, AV.3, BV.2 and OD.260, all polled
// (the test process's id in its head, so the driver takes it for a live
// server) and a
// command server answering "ok" unless told otherwise, and the claim of the
// line a serving server holds. Servers the driver would start are only
// recorded.
class FakeBridge
{
public:
    using Image = T24_V4202_BAC_SHM;

    FakeBridge()
    {
        static int made = 0;
        port = int(QCoreApplication::applicationPid()) * 16 + (++made % 16);
        line = std::make_unique<BridgeLineLock>(unsigned(port));
        server = std::make_unique<FakeLocalServer>(BacBridge::serverName(unsigned(port)),
                                                   [this](const QByteArray &) { return reply; });
        m_line = std::make_unique<DeviceSetting>(DEVICE_RS485, QStringLiteral("/dev/ttyO%1").arg(port), 38400, 8, 0, 0);
        channel.init(m_line.get(), &m_station);
    }

    // The image and the command server; empty when both are up, else what failed.
    QString start()
    {
        if (!Image::InitShareMem(image, BacBridge::imageKey(QString::number(port)), Image::ImageSize))
            return QStringLiteral("no image");
        if (!fillImage())
            return QStringLiteral("objects do not fit");
        if (!server->listen())
            return QStringLiteral("no command server");
        if (!line->take())
            return QStringLiteral("the line is claimed");
        return {};
    }

    static DriverBacnetBridgeClient::Timing quickTiming()
    {
        DriverBacnetBridgeClient::Timing timing;
        timing.lineFreeMs = 10;
        timing.attachTries = 2;
        timing.attachPauseMs = 10;
        timing.socketTimeoutMs = 500;
        timing.writeReplyMs = 500;
        // No questions in between the lines a test counts.
        timing.probeIntervalMs = 3600000;
        timing.serverStartMs = 50;
        timing.firstPollMs = 1000;
        return timing;
    }

    void setReal(uint32_t type, uint32_t instance, float value)
    {
        store(type, instance, {property(85, BACnet::BACNET_APPLICATION_TAG_REAL, value)});
    }
    void raise(const QString &text) { Image::SetCommError(image, text); }
    // The object is no longer polled, as when it left every session.
    void unpoll(uint32_t type, uint32_t instance)
    {
        Image::ImageLock lock(image);
        if (Image::ObjectInstanceEntry *entry = Image::FindObjectInstancesPtr(lock.base(), type, instance))
            entry->flags &= ~Image::Polled;
    }
    // The server is gone: its claim of the line and its command server with it.
    void die()
    {
        line->release();
        server->stop();
    }

    int port = 0;
    QByteArray reply = "ok\n";
    std::unique_ptr<FakeLocalServer> server;
    std::unique_ptr<BridgeLineLock> line;
    QSharedMemory image;
    Interface channel;
    RecordingCommandRunner starts;

    static BACnet::BacnetPropertyValue property(unsigned int id, unsigned int tag, const QVariant &value)
    {
        BACnet::BacnetPropertyValue result(id, BACnet::BACNET_ARRAY_ALL);
        result.values.append(QSharedPointer<BACnet::BacnetValue>::create(tag, value));
        return result;
    }

private:
    bool fillImage()
    {
        std::vector<QSharedPointer<Image::ObjectTypeInstances>> types;
        for (const auto &object : {std::pair<uint32_t, uint32_t>{0, 1}, {2, 3}, {5, 2}, {8, 260}}) {
            auto type = QSharedPointer<Image::ObjectTypeInstances>::create();
            type->type = object.first;
            type->instances = {object.second};
            types.push_back(type);
        }
        if (!Image::ObjectTypeInstancesToShareMem(image, types))
            return false;
        using namespace BACnet;
        bool stored = store(0, 1, {property(77, BACNET_APPLICATION_TAG_CHARACTER_STRING, QStringLiteral("Room")),
                                   property(85, BACNET_APPLICATION_TAG_REAL, 21.5f)})
            && store(2, 3, {property(85, BACNET_APPLICATION_TAG_REAL, 5.0f),
                            property(103, BACNET_APPLICATION_TAG_DOUBLE, 2.25)})
            && store(5, 2, {property(85, BACNET_APPLICATION_TAG_ENUMERATED, 1u),
                            property(81, BACNET_APPLICATION_TAG_BOOLEAN, true)})
            && store(8, 260, {property(120, BACNET_APPLICATION_TAG_UNSIGNED_INT, 260u)});
        Image::ClearCommError(image);
        return stored;
    }
    // Writes the object's block the first time, its values in place later.
    bool store(uint32_t type, uint32_t instance, const QList<BACnet::BacnetPropertyValue> &values)
    {
        if (!image.lock())
            return false;
        auto *base = static_cast<unsigned char *>(image.data());
        Image::ObjectInstanceEntry *entry = Image::FindObjectInstancesPtr(base, type, instance);
        bool stored = entry != nullptr;
        if (entry && entry->blockOffset == 0)
            stored = StoreObjectBlock(base, entry, values);
        else if (entry)
            Image::BacnetPropertyValuesToShareMem(base, values, entry->blockOffset);
        if (entry)
            entry->flags |= Image::Polled;
        image.unlock();
        return stored;
    }

    DriverSetting m_station{500, 0, 112, 0};
    std::unique_ptr<DeviceSetting> m_line;
};

inline CommunicatorCommand bridgeCommand(const QString &address,
                                         CommunicatorCommand::DataType type = CommunicatorCommand::DWordType,
                                         int length = 1)
{
    return driverCommand(address, type, length);
}

inline QByteArray realBytes(float value)
{
    QByteArray bytes(sizeof value, '\0');
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

#endif // FAKEBRIDGE_H
