// Command lines a client of the BACnet bridge server sends, answered
// against an image with objects and value blocks; and, with the first
// byte odd, image bytes written over it first, as a foreign process could,
// before the lookups of a write and an in-place update run over them.
#include "bridgeimagewriter.h"
#include "fuzzinput.h"
#include "t24v4202bacipcserver.h"
#include "testimage.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSharedMemory>
#include <QThread>

#include <cstring>

using namespace BACnet;

namespace {

const QList<BacnetPropertyValue> &someValues()
{
    static const QList<BacnetPropertyValue> values{
        property(85, BACNET_APPLICATION_TAG_REAL, 21.5f), property(81, BACNET_APPLICATION_TAG_BOOLEAN, true),
        property(77, BACNET_APPLICATION_TAG_CHARACTER_STRING, QStringLiteral("Flow")),
        property(117, BACNET_APPLICATION_TAG_ENUMERATED, 62u), property(5, BACNET_APPLICATION_TAG_DOUBLE, 0.5),
        property(111, BACNET_APPLICATION_TAG_BIT_STRING, QVariant::fromValue(BacnetBitString())),
        property(7, BACNET_APPLICATION_TAG_DATE, QDateTime(QDate(2024, 1, 2), QTime(0, 0)))};
    return values;
}

// A fresh image: objects 0.1, 1.2, 8.260 with blocks, 2.3 without.
void fillImage(QSharedMemory &shm)
{
    T24_V4202_BAC_SHM::InitShareMemInternal(shm);
    T24_V4202_BAC_SHM::ObjectTypeInstancesToShareMem(shm, ObjectIdListToTypeInstances({{0, 1}, {1, 2}, {8, 260}, {2, 3}}));
    auto *base = static_cast<unsigned char *>(shm.data());
    for (const auto &object : {std::pair<uint32_t, uint32_t>{0, 1}, {1, 2}, {8, 260}})
        StoreObjectBlock(base, T24_V4202_BAC_SHM::FindObjectInstancesPtr(base, object.first, object.second), someValues());
}

QSharedMemory &image()
{
    static QSharedMemory shm;
    if (!shm.isAttached()) {
        const QString key = QStringLiteral("fuzz%1").arg(QCoreApplication::applicationPid());
        T24_V4202_BAC_SHM::InitShareMem(shm, QStringLiteral("t24_v4202_bac_shm%1").arg(key), T24_V4202_BAC_SHM::ImageSize);
    }
    return shm;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzApplication();
    QSharedMemory &shm = image();
    if (!shm.isAttached())
        return 0;
    fillImage(shm);
    FuzzInput input(data, size);
    const uint8_t choice = input.takeByte();
    auto *base = static_cast<unsigned char *>(shm.data());
    if (choice & 1) {
        const QByteArray overwrite = input.take(2048);
        const unsigned int at = (choice >> 1) * 4u;
        std::memcpy(base + at, overwrite.constData(), static_cast<size_t>(overwrite.size()));
    }

    static QThread workerThread;
    T24V4202BacIpcServer server(7, QCoreApplication::instance(), &workerThread, &shm);
    for (const QByteArray &line : input.rest().split('\n'))
        server.answer(BridgeCommand::parse(line), &server);

    // The worker's in-place update over whatever the blocks now say.
    for (const auto &object : {std::pair<uint32_t, uint32_t>{0, 1}, {1, 2}, {8, 260}, {2, 3}}) {
        if (const T24_V4202_BAC_SHM::ObjectInstanceEntry *entry =
                T24_V4202_BAC_SHM::FindObjectInstancesPtr(base, object.first, object.second))
            T24_V4202_BAC_SHM::BacnetPropertyValuesToShareMem(base, someValues(), entry->blockOffset);
    }
    return 0;
}
