#ifndef BACNET_SERVICES_H
#define BACNET_SERVICES_H

#include "asn1.h"

#include <QList>

namespace BACnet {

// The parameters of the services the client speaks: Who-Is and I-Am,
// ReadProperty, ReadPropertyMultiple, WriteProperty and the Error PDU.
// Decoders read no further than the length they are given.
namespace Services {

// The highest device instance a Who-Is limit can name.
constexpr int MaxWhoIsLimit = 0x3FFFFF;

// Limits outside 0 to 4194303 (the client passes -1, -1) ask every device.
void EncodeWhoIsBroadcast(EncodeBuffer *buffer, int lowLimit, int highLimit);
int DecodeWhoIsBroadcast(const ReceivedOctets &octets, int offset, int length, int &lowLimit, int &highLimit);
// 0 on success, -1 otherwise; the outputs set before a mismatch keep their values.
int DecodeIamBroadcast(const ReceivedOctets &octets, int offset, int length, unsigned long &deviceId,
                       unsigned long &maxApdu, BacnetSegmentations &segmentation, unsigned short &vendorId);

void EncodeReadProperty(EncodeBuffer *buffer, const BacnetObjectId *objectId, unsigned int propertyId,
                        unsigned int arrayIndex);
int DecodeReadPropertyAcknowledge(const ReceivedOctets &octets, int offset, int length,
                                  QSharedPointer<BacnetObjectId> &objectId,
                                  QSharedPointer<BacnetPropertyReference> &property,
                                  QList<QSharedPointer<BacnetValue>> &values);

void EncodeReadPropertyMultiple(EncodeBuffer *buffer, const QList<BacnetReadAccessSpecification> &specifications);
void EncodeReadPropertyMultiple(EncodeBuffer *buffer, QSharedPointer<BacnetObjectId> objectId,
                                const QList<BacnetPropertyReference> &properties);
int DecodeReadPropertyMultipleAcknowledge(const ReceivedOctets &octets, int offset, int length,
                                          QList<BacnetReadAccessResult> &results);

// Priority 0 leaves the priority out.
void EncodeWriteProperty(EncodeBuffer *buffer, QSharedPointer<BacnetObjectId> objectId, unsigned int propertyId,
                         unsigned int arrayIndex, unsigned int priority, const QList<BacnetValue> &values);

int DecodeError(const ReceivedOctets &octets, int offset, int length, unsigned int &errorClass,
                unsigned int &errorCode);

} // namespace Services

} // namespace BACnet

#endif // BACNET_SERVICES_H
