#ifndef DEVICEONPORT_H
#define DEVICEONPORT_H

#include "ptypair.h"
#include "scripteddevice.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// A scripted device on one end of a socat pty pair whose other end is the
// serial port `tty` ("ttyO0") below the host's root folder.
class DeviceOnPort
{
public:
    DeviceOnPort(const QString &script, const QStringList &arguments)
        : device(script, arguments)
    {
    }

    void start(const QString &root, const QString &tty)
    {
        ASSERT_TRUE(m_pair.start()) << qPrintable(m_pair.lastError());
        ASSERT_TRUE(m_pair.linkBelow(root, tty));
        ASSERT_TRUE(device.startSerial(m_pair.slaveSide())) << qPrintable(device.lastError());
    }

    ScriptedDevice device;

private:
    PtyPair m_pair;
};

#endif // DEVICEONPORT_H
