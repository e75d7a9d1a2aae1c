#ifndef MEMORYCASES_H
#define MEMORYCASES_H

#include "abstractdeviceinterface.h"
#include "communicatorcommand.h"
#include "drivercommand.h"
#include "driverinterface.h"
#include "scripteddevice.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVector>

#include <gtest/gtest.h>

// A driver's accesses checked in a scripted device's memory: a read of
// what the memory holds, a write and what the memory holds then, and both
// ways in one case.

// What the memory holds from `start` of `area`, and the bytes in hex a read
// of `address` gives.
struct MemoryRead
{
    const char *area;
    int start;
    QList<int> values;
    const char *address;
    CommunicatorCommand::DataType type;
    int length;
    const char *result;
};

// A write of `data` (hex) to `address`, and what the memory holds from
// `start` of `area` after it.
struct MemoryWrite
{
    const char *address;
    CommunicatorCommand::DataType type;
    int length;
    const char *data;
    const char *area;
    int start;
    QList<int> values;
};

// One address kind as the memory holds it and the panel's bytes show it.
struct MemoryRoundTrip
{
    const char *address;
    CommunicatorCommand::DataType type;
    int length;
    const char *area; // the device's area
    int element;
    QList<int> memory;
    const char *bytes; // the panel's side, in hex (spaces are skipped)
};

// What the device holds is read as the case's bytes; zeros written clear
// it, the bytes written bring it back. Wrap in ASSERT_NO_FATAL_FAILURE.
inline void expectMemoryRoundTrip(DriverInterface &driver, AbstractDeviceInterface &channel, ScriptedDevice &device,
                                  const MemoryRoundTrip &c)
{
    SCOPED_TRACE(c.address);
    const CommunicatorCommand command = driverCommand(c.address, c.type, c.length);
    const QByteArray bytes = QByteArray::fromHex(c.bytes);
    const QString area = QLatin1String(c.area);
    ASSERT_TRUE(device.set(area, c.element, c.memory));
    EXPECT_EQ(driver.read(&channel, command).toHex(' '), bytes.toHex(' ')) << qPrintable(driver.getLastError());

    ASSERT_TRUE(driver.write(&channel, command, QByteArray(bytes.size(), '\0'))) << qPrintable(driver.getLastError());
    EXPECT_EQ(device.get(area, c.element, c.memory.size()), QVector<int>(c.memory.size(), 0).toList());
    ASSERT_TRUE(driver.write(&channel, command, bytes)) << qPrintable(driver.getLastError());
    EXPECT_EQ(device.get(area, c.element, c.memory.size()), c.memory);
}

// The case's memory set, `command` (the case's address, type and length)
// reads its result without an error. Wrap in ASSERT_NO_FATAL_FAILURE.
inline void expectMemoryRead(DriverInterface &driver, AbstractDeviceInterface &channel, ScriptedDevice &device,
                             const MemoryRead &c, const CommunicatorCommand &command)
{
    SCOPED_TRACE(c.address);
    ASSERT_TRUE(device.set(QLatin1String(c.area), c.start, c.values));
    EXPECT_EQ(driver.read(&channel, command).toHex(), QByteArray(c.result)) << qPrintable(driver.getLastError());
    EXPECT_FALSE(driver.hasError());
}

inline void expectMemoryRead(DriverInterface &driver, AbstractDeviceInterface &channel, ScriptedDevice &device,
                             const MemoryRead &c)
{
    expectMemoryRead(driver, channel, device, c, driverCommand(c.address, c.type, c.length));
}

// `command` (the case's address, type and length) writes the case's data,
// and the memory holds the case's values.
inline void expectMemoryWrite(DriverInterface &driver, AbstractDeviceInterface &channel, ScriptedDevice &device,
                              const MemoryWrite &c, const CommunicatorCommand &command)
{
    SCOPED_TRACE(c.address);
    EXPECT_TRUE(driver.write(&channel, command, QByteArray::fromHex(c.data))) << qPrintable(driver.getLastError());
    EXPECT_EQ(device.get(QLatin1String(c.area), c.start, c.values.size()), c.values);
}

inline void expectMemoryWrite(DriverInterface &driver, AbstractDeviceInterface &channel, ScriptedDevice &device,
                              const MemoryWrite &c)
{
    expectMemoryWrite(driver, channel, device, c, driverCommand(c.address, c.type, c.length));
}

#endif // MEMORYCASES_H
