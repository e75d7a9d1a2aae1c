#ifndef TESTIMAGE_H
#define TESTIMAGE_H

#include "bacbridgeprotocol.h"
#include "t24_v4202_bac_shm.h"

#include <QCoreApplication>
#include <QSharedMemory>
#include <QVariant>

#include <cstring>

// A read property with one value.
inline BACnet::BacnetPropertyValue property(unsigned int id, unsigned int tag, const QVariant &value)
{
    BACnet::BacnetPropertyValue result(id, BACnet::BACNET_ARRAY_ALL);
    result.values.append(QSharedPointer<BACnet::BacnetValue>::create(tag, value));
    return result;
}

// A fresh image under a key no other test uses; the segment goes when the
// object does.
class TestImage
{
public:
    TestImage()
    {
        static int made = 0;
        const QString port = QStringLiteral("unit%1x%2").arg(QCoreApplication::applicationPid()).arg(++made);
        valid = T24_V4202_BAC_SHM::InitShareMem(shm, BacBridge::imageKey(port), T24_V4202_BAC_SHM::ImageSize);
    }

    unsigned char *base() { return static_cast<unsigned char *>(shm.data()); }
    uint32_t word(unsigned int offset)
    {
        uint32_t value;
        std::memcpy(&value, base() + offset, sizeof value);
        return value;
    }

    QSharedMemory shm;
    bool valid = false;
};

#endif // TESTIMAGE_H
