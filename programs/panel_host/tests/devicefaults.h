#ifndef DEVICEFAULTS_H
#define DEVICEFAULTS_H

#include "scripteddevice.h"

#include <QJsonObject>
#include <QString>

#include <gtest/gtest.h>

#include <initializer_list>

// One way a scripted device misbehaves ("silence", "bad_sum", ...), with
// the parameters its mode takes.
struct DeviceFault
{
    DeviceFault(const char *mode, const QJsonObject &parameters = {})
        : mode(QString::fromLatin1(mode))
        , parameters(parameters)
    {
    }

    QString mode;
    QJsonObject parameters;
};

// Queues `faults` on the device in turn, each for `count` exchanges; fails
// naming the first mode the device refuses.
inline ::testing::AssertionResult queueFaults(ScriptedDevice &device, std::initializer_list<DeviceFault> faults,
                                              int count = 2)
{
    for (const DeviceFault &fault : faults) {
        if (!device.fault(fault.mode, count, fault.parameters))
            return ::testing::AssertionFailure() << "the device refused the fault " << qPrintable(fault.mode);
    }
    return ::testing::AssertionSuccess();
}

#endif // DEVICEFAULTS_H
