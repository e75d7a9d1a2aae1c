#ifndef BRIDGECOMMAND_H
#define BRIDGECOMMAND_H

#include "bacnet_base.h"
#include "bacnet_value.h"

#include <QByteArray>
#include <QList>
#include <QSharedPointer>

namespace BACnet {
using BacnetObjectIdList = QList<QSharedPointer<BacnetObjectId>>;
using BacnetValueList = QList<BacnetValue>;
} // namespace BACnet

Q_DECLARE_METATYPE(BACnet::BacnetObjectIdList)
Q_DECLARE_METATYPE(BACnet::BacnetValueList)

// One number per object: its type and instance.
inline quint64 objectKeyOf(const BACnet::BacnetObjectId &object)
{
    return (quint64(object.type) << 32) | object.instance;
}

// One command line of the bridge's command server, read but not yet
// checked against the image.
struct BridgeCommand
{
    enum Kind {
        // The line starts with no known command.
        Unknown,
        // A session or write command that cannot be read: the connection
        // is closed without a reply.
        Malformed,
        StartSession,
        EndSession,
        Write,
        Shutdown,
        Alive
    };

    Kind kind = Unknown;
    // startsession: the objects in the given order.
    BACnet::BacnetObjectIdList objects;
    // write: the property and the value's bytes (empty when none came).
    uint32_t type = 0;
    uint32_t instance = 0;
    uint32_t propertyId = 0;
    QByteArray value;

    // The line as it came, without its line feed; text after a zero byte
    // is ignored and white space at both ends is trimmed.
    static BridgeCommand parse(const QByteArray &line);
};

// The value a write's bytes give for a property stored under `tag`;
// false for empty bytes, a tag that cannot be written this way, or a
// value the property cannot hold. Integers fill from the lowest byte; a
// REAL or Double property takes the number the tag's bytes stand for, so
// that an integer tag writes its value, not its bits.
bool getSafeData(unsigned int tag, const QByteArray &bytes, QList<BACnet::BacnetValue> &values);

#endif // BRIDGECOMMAND_H
