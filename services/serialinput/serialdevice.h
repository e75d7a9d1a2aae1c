#ifndef SERIALDEVICE_H
#define SERIALDEVICE_H

#include "communicatorcommand.h"

#include <QByteArray>

class AbstractDeviceInterface;
class DriverInterface;

// The input device of one link as the serial input service polls it: the
// link's driver (not owned) and its device channel, with what the last read
// brought and whether that differed from the read before it. A plain value;
// the service owns the channel.
struct SerialDevice
{
    // Reads the device once: an empty read clears the input, so that the
    // same code scanned twice is delivered twice; a driver that keeps
    // returning the same bytes delivers them once.
    void readData() const;

    DriverInterface *m_driver = nullptr;
    AbstractDeviceInterface *m_device = nullptr;
    mutable QByteArray m_data;
    mutable bool m_changed = false;
};

// Bytes of one value of a device command's data type: 1, 2, 4 or 8; -1
// for types without a byte width (bits, bit runs, texts).
int TypeToByteCount(CommunicatorCommand::DataType type);

#endif // SERIALDEVICE_H
