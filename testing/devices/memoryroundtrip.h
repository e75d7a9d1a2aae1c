#ifndef MEMORYROUNDTRIP_H
#define MEMORYROUNDTRIP_H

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

// One address kind as a scripted device's memory holds it and the panel's
// bytes show it.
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

#endif // MEMORYROUNDTRIP_H
