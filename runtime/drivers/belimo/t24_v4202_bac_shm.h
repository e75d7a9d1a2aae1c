#ifndef T24_V4202_BAC_SHM_H
#define T24_V4202_BAC_SHM_H

#include "bacnet_base.h"
#include "bacnet_value.h"

#include <QList>
#include <QSharedMemory>
#include <QSharedPointer>
#include <QString>

#include <cstdint>
#include <vector>

// The image of one BACnet device that the bridge server keeps in shared
// memory and the bridge driver reads: the server's process id, an error
// flag with its text, the device's objects sorted by type and instance,
// and for each object read a block of property values sorted by property
// identifier. Integers are 32-bit in the machine's byte order; offsets
// count from the start of the segment, and every one of them is 4-aligned.
//
//   0  process id (64-bit)       8  used size: bytes in use from 12 on
//  12  device name (16)         28  error flag      29  error text (79)
// 108  N, the number of types  112  N type headers, then the instance
//      tables, then the value blocks
//
// A value block: its entry count M, M property entries, then one value
// record per entry (8, 16, 24 or 264 bytes by the value's tag).
//
// Everything written stays inside the segment; what reads offsets from
// the segment checks them against its size, since another process wrote
// them. The functions that take the segment lock it themselves; those
// that take its start expect the caller to hold the lock, or to read only
// what no longer changes after start-up (headers, instance tables,
// property entries and record tags).
class T24_V4202_BAC_SHM
{
public:
    static constexpr unsigned int ImageSize = 65536;
    static constexpr unsigned int PidOffset = 0;
    static constexpr unsigned int TotalSizeOffset = 8;
    static constexpr unsigned int DeviceNameOffset = 12;
    static constexpr unsigned int DeviceNameSize = 16;
    static constexpr unsigned int ErrorFlagOffset = 28;
    static constexpr unsigned int ErrorTextOffset = 29;
    static constexpr unsigned int ErrorTextSize = 79;
    static constexpr unsigned int LongestErrorText = ErrorTextSize - 1;
    static constexpr unsigned int ObjectTypeCountOffset = 108;
    static constexpr unsigned int HeadersOffset = 112;
    // The used size of a fresh image: name, flag and text.
    static constexpr unsigned int InitialUsedSize = DeviceNameSize + 1 + ErrorTextSize;
    static constexpr unsigned int LongestCharacterString = 255;
    static constexpr unsigned int WholeProperty = 0xFFFFFFFF;

    struct ObjectInstancesHeader
    {
        uint32_t type;
        uint32_t count;
        uint32_t offset;
    };
    struct ObjectInstanceEntry
    {
        uint32_t instance;
        uint32_t blockSize;
        uint32_t blockOffset;
        // LeftOutForRoom and Polled, or none.
        uint32_t flags;
    };
    // The object's block did not fit the image.
    static constexpr uint32_t LeftOutForRoom = 1;
    // The server polls the object for a session and has read it since it
    // joined: its values are the device's, kept fresh. Written by the
    // server under the lock.
    static constexpr uint32_t Polled = 2;
    struct ObjectPropertyValueEntry
    {
        uint32_t propertyId;
        uint32_t arrayIndex;
        uint32_t recordOffset;
        uint32_t valueCount;
        uint32_t reserved;
    };

    // Holds the segment's lock while it lives.
    class ImageLock
    {
    public:
        explicit ImageLock(QSharedMemory &shm);
        ~ImageLock();
        ImageLock(const ImageLock &) = delete;
        ImageLock &operator=(const ImageLock &) = delete;
        // The image's start; null when the lock was not taken or the
        // segment is smaller than an image.
        unsigned char *base() const;

    private:
        QSharedMemory &m_shm;
        const bool m_locked;
    };

    struct ObjectTypeInstances
    {
        uint32_t type = 0;
        std::vector<uint32_t> instances;
    };

    // Sets the key, attaches or creates the segment of `size` bytes and
    // starts it afresh (InitShareMemInternal); false when neither works or
    // the segment or its lock under the key is another user's.
    static bool InitShareMem(QSharedMemory &shm, const QString &key, int size);
    // Zeroes the segment and writes the process id, the device name and
    // the error "initialize...".
    static void InitShareMemInternal(QSharedMemory &shm);

    static qint64 GetDriverProcessID(QSharedMemory &shm);
    static void SetCommError(QSharedMemory &shm, const QString &text);
    static bool HasCommError(QSharedMemory &shm);
    static QString GetCommError(QSharedMemory &shm);
    // The flag goes down; the text stays.
    static void ClearCommError(QSharedMemory &shm);

    // Writes the types and their sorted instance tables after the head;
    // false, with nothing written, when they do not fit the segment.
    static bool ObjectTypeInstancesToShareMem(QSharedMemory &shm,
                                              const std::vector<QSharedPointer<ObjectTypeInstances>> &types);

    static uint32_t *ObjectTypeCountPtr(unsigned char *base);
    static uint32_t *TotalSizePtr(unsigned char *base);
    static ObjectInstancesHeader *ObjectInstancesHeaderPtr(unsigned char *base);
    // The first free byte of the image.
    static unsigned int FirstFreeOffset(unsigned char *base);

    // Binary searches; null when nothing is found or the image's own
    // counts and offsets point outside it.
    static ObjectInstancesHeader *FindObjectInstancesHeaderPtr(unsigned char *base, uint32_t type);
    static ObjectInstanceEntry *FindObjectInstancesPtr(unsigned char *base, ObjectInstancesHeader *header,
                                                       uint32_t instance);
    static ObjectInstanceEntry *FindObjectInstancesPtr(unsigned char *base, uint32_t type, uint32_t instance);
    static ObjectPropertyValueEntry *FindObjectPropertyValueEntry(ObjectPropertyValueEntry *entries, int count,
                                                                  uint32_t propertyId);
    // The value record of the property in the block at `blockOffset`.
    static unsigned char *FindObjectValue(unsigned char *base, uint32_t blockOffset, uint32_t propertyId);

    // Updates the records of the block at `blockOffset` in place: a value
    // whose property is not in the block, or whose tag differs from the
    // stored one, is passed over.
    static void BacnetPropertyValuesToShareMem(unsigned char *base, const QList<BACnet::BacnetPropertyValue> &values,
                                               uint32_t blockOffset);

    // The record size of a stored tag; 0 for a tag the image does not keep.
    static unsigned int RecordSize(uint32_t tag);
    // Writes the value into a record of its tag (RecordSize bytes at
    // `record`, lying at `recordOffset` in the image).
    static void WriteRecord(unsigned char *record, uint32_t recordOffset, const BACnet::BacnetValue &value);

private:
    static void WriteErrorText(unsigned char *base, const QString &text);
};

#endif // T24_V4202_BAC_SHM_H
