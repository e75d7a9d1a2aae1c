#include "bridgeserverprogram.h"

#include "bacbridgeprotocol.h"
#include "bacnetclient.h"
#include "bridgeimagewriter.h"
#include "bridgelinelock.h"
#include "driverthread.h"
#include "machinechanges.h"
#include "ownedipc.h"
#include "platform.h"
#include "processpriority.h"
#include "t24_v4202_bac_shm.h"
#include "t24v4202bacipcserver.h"
#include "t24v4202bacworker.h"

#include <QCoreApplication>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace BACnet;

namespace {

constexpr unsigned char MaxMaster = 127;
constexpr unsigned char MaxInfoFrames = 1;
constexpr int ClientTimeoutMs = 1000;
constexpr int ClientRetries = 3;
constexpr unsigned char ClientMaxSegments = 0x70;
constexpr unsigned char ClientWindowSize = 20;
constexpr unsigned long DeviceSearchMs = 30000;
constexpr int Failed = 1;
// How often the server looks whether a host still uses its line.
constexpr int UsersWatchMs = 500;

void printUsage(const char *program)
{
    std::printf("%s COM_PORT_NUMBER BAUDRATE SOURCE_ADDRESS\n", program);
    std::printf("Example 1:%s 2 38400 112\n", program);
    std::printf("Example 2:%s 2 38400 112 0.0,1.3\n", program);
}

long numberOf(const char *text)
{
    return std::strtol(text, nullptr, 10);
}

// The objects of the device's object list, read element by element.
bool fetchObjectIds(BacnetClient &client, unsigned int count, QList<BacnetObjectId> &ids)
{
    for (unsigned int index = 1; index <= count; ++index) {
        QList<QSharedPointer<BacnetValue>> values;
        if (!client.fetchObjectListByArrayIndex(index, values) || values.isEmpty())
            return false;
        for (const QSharedPointer<BacnetValue> &value : values) {
            if (value && value->tag == BACNET_APPLICATION_TAG_OBJECT_ID)
                ids.append(value->value.canConvert<BacnetObjectId>() ? value->value.value<BacnetObjectId>()
                                                                      : BacnetObjectId());
        }
    }
    return ids.size() == static_cast<int>(count);
}

// Reads the objects in the device's order and stores their value blocks
// while they fit; those that do not are marked left out, named once on
// standard output, and not read.
bool fetchAllProperties(BacnetClient &client, QSharedMemory &shm, const QList<BacnetObjectId> &ids)
{
    auto *base = static_cast<unsigned char *>(shm.data());
    QStringList leftOut;
    for (const BacnetObjectId &id : ids) {
        T24_V4202_BAC_SHM::ObjectInstanceEntry *entry = T24_V4202_BAC_SHM::FindObjectInstancesPtr(base, id.type, id.instance);
        // An object listed twice is read once.
        if (!entry || entry->blockOffset != 0 || (entry->flags & T24_V4202_BAC_SHM::LeftOutForRoom))
            continue;
        if (!leftOut.isEmpty()) {
            entry->flags |= T24_V4202_BAC_SHM::LeftOutForRoom;
            leftOut.append(id.ToString());
            continue;
        }
        QList<BacnetPropertyValue> values;
        if (!T24V4202BacWorker::readObject(client, id, values)) {
            const QString text = QStringLiteral("failed to fetch properties: ") + id.ToString();
            T24_V4202_BAC_SHM::SetCommError(shm, text);
            std::puts(text.toLatin1().constData());
            return false;
        }
        if (!shm.lock())
            return false;
        if (!StoreObjectBlock(base, entry, values)) {
            entry->flags |= T24_V4202_BAC_SHM::LeftOutForRoom;
            leftOut.append(id.ToString());
        }
        shm.unlock();
    }
    if (!leftOut.isEmpty())
        std::printf("the image is full, %d objects left out: %s\n", int(leftOut.size()),
                    leftOut.join(QLatin1Char(' ')).toLatin1().constData());
    return true;
}

} // namespace

bool VeryNice()
{
    ProcessPriority *priority = ProcessPriority::instance();
    int error = 0;
    const int current = priority->nice(0, error);
    const int result = priority->nice(-20 - current, error);
    return result != -1 || error == 0;
}

bool SetRealTimeProcess()
{
    ProcessPriority *priority = ProcessPriority::instance();
    return priority->setRealTimePriority(priority->highestRealTimePriority()) == 0;
}

void SaveAndOutputErrMsg(QSharedMemory &shm, const char *msg)
{
    T24_V4202_BAC_SHM::SetCommError(shm, QString::fromLatin1(msg));
    std::puts(msg);
}

void StopPolling(BacnetClient &client, QThread &deviceSearch)
{
    deviceSearch.wait();
    client.Stop();
}

int ExitApp(QCoreApplication &app)
{
    QMetaObject::invokeMethod(&app, "quit", Qt::QueuedConnection);
    return app.exec();
}

int runBridgeServer(int argc, char **argv)
{
    if (argc < 4 || argc > 5) {
        printUsage(argv[0]);
        return 0;
    }
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    // Started by a driver, the server meets the host's folder as it is.
    QString tempFolderNote;
    OwnedIpc::useTempFolderOfOurOwn(&tempFolderNote);
    if (!tempFolderNote.isEmpty())
        std::puts(qPrintable(tempFolderNote));
    // Made first: the platform's settings lie in the application's folder.
    QCoreApplication app(argc, argv);
    // Only a panel's own firmware changes the scheduler; elsewhere the
    // priority calls are simulated.
    MachineChanges::setAllowed(Platform::panelFirmwareConfigured());
    if (!VeryNice() || !SetRealTimeProcess()) {
        std::puts("internal error");
        return Failed;
    }
    qRegisterMetaType<BacnetObjectIdList>("BACnet::BacnetObjectIdList");
    qRegisterMetaType<BacnetValueList>("BACnet::BacnetValueList");

    const auto portNumber = static_cast<unsigned int>(numberOf(argv[1]));
    // Before the image is touched: a second server would start it afresh
    // under the serving one and talk on the same line.
    BridgeLineLock line(portNumber);
    if (!line.take()) {
        if (line.refusal().isEmpty())
            std::puts("the line is served already");
        else
            std::printf("the line's lock file is refused: %s\n", qPrintable(line.refusal()));
        return Failed;
    }
    // A driver counts itself a user before it starts its server; a server
    // started by hand has none until a host comes.
    BridgeLineUsers users(portNumber);
    bool used = users.anyone();
    QSharedMemory shm;
    if (!T24_V4202_BAC_SHM::InitShareMem(shm, BacBridge::imageKey(QString::fromLocal8Bit(argv[1])),
                                         T24_V4202_BAC_SHM::ImageSize)) {
        std::puts("failed to initialize share memory");
        ExitApp(app);
        return Failed;
    }

    auto node = QSharedPointer<BacnetMstpProtocolTransport>::create(
        QStringLiteral("COM%1").arg(portNumber), static_cast<int>(numberOf(argv[2])),
        static_cast<short>(numberOf(argv[3])), MaxMaster, MaxInfoFrames);
    BacnetClient client(node, ClientTimeoutMs, ClientRetries);
    client.setProposedWindowSize(ClientWindowSize);
    client.setRetries(ClientRetries);
    client.setTimeout(ClientTimeoutMs);
    client.setMaxSegments(ClientMaxSegments);
    T24V4202BacWorker worker(&client, &shm);
    node->setLineObserver([&worker, portNumber](const QString &failure) {
        std::puts(failure.isEmpty() ? qPrintable(QStringLiteral("serial line COM%1 is back").arg(portNumber))
                                    : qPrintable(failure));
        worker.noteLine(failure);
    });

    // Asks the line for its devices while the device is looked for.
    const std::unique_ptr<QThread> deviceSearch(QThread::create([&client] { MsgWhoIsSender(&client).run(); }));
    const auto fail = [&](const char *message, bool stop) {
        SaveAndOutputErrMsg(shm, message);
        if (stop)
            StopPolling(client, *deviceSearch);
        ExitApp(app);
        return Failed;
    };

    if (!client.Start()) {
        const QString why = node->openFailure();
        const QByteArray message = "failed to start server" + (why.isEmpty() ? QByteArray() : ": " + why.toLocal8Bit());
        return fail(message.constData(), false);
    }
    const QString searchRefused = DriverThread::start(deviceSearch.get(), QStringLiteral("Who-Is"));
    if (!searchRefused.isEmpty())
        return fail(searchRefused.toLocal8Bit().constData(), true);
    if (!client.waitDeviceOnline(DeviceSearchMs))
        return fail("failed to find device", true);

    unsigned int count = 0;
    if (!client.fetchObjectListCount(count) || count == 0)
        return fail("failed to fetch object list count", true);
    QList<BacnetObjectId> ids;
    if (!fetchObjectIds(client, count, ids))
        return fail("failed to fetch object id list", true);
    const auto types = ObjectIdListToTypeInstances(ids);
    if (!T24_V4202_BAC_SHM::ObjectTypeInstancesToShareMem(shm, types))
        return fail("object list does not fit the share memory", true);

    // With a fourth argument only the types and instances are kept.
    if (argc == 4 && !fetchAllProperties(client, shm, ids))
        return fail("can not get all objects properties", true);

    QThread workerThread;
    // The poll timer stops in its own thread when the thread ends.
    QObject::connect(&workerThread, &QThread::finished, &worker, &T24V4202BacWorker::endSession,
                     Qt::DirectConnection);
    const QString refused = DriverThread::start(&workerThread, QStringLiteral("poll"));
    if (!refused.isEmpty())
        return fail(refused.toLocal8Bit().constData(), true);
    worker.moveToThread(&workerThread);

    T24V4202BacIpcServer ipcServer(portNumber, &app, &workerThread, &shm);
    if (!ipcServer.listen(&worker)) {
        workerThread.quit();
        workerThread.wait();
        return fail("can not start IPC server", true);
    }

    // The server ends with the last host that used it, and frees the line.
    QTimer usersWatch;
    QObject::connect(&usersWatch, &QTimer::timeout, [&] {
        if (users.anyone()) {
            used = true;
        } else if (used) {
            std::puts("no host uses the line any more");
            usersWatch.stop();
            // A read in progress (a device's properties one by one) ends at
            // once instead of running on for seconds.
            node->RefuseSends();
            workerThread.quit();
            app.quit();
        }
    });
    usersWatch.start(UsersWatchMs);

    T24_V4202_BAC_SHM::ClearCommError(shm);
    app.exec();
    workerThread.wait();
    StopPolling(client, *deviceSearch);
    return 0;
}
