#ifndef DEVICEONPORT_H
#define DEVICEONPORT_H

#include "linerelay.h"
#include "ptypair.h"
#include "scripteddevice.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// A scripted device on one end of a socat pty pair whose other end is the
// serial port `tty` ("ttyO0") below the host's root folder; or, started
// behind the relay, on the device's end of the line relay whose driver end
// is that port, so that a test can spoil what the device sends.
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

    void startBehindRelay(const QString &root, const QString &tty)
    {
        ASSERT_TRUE(relay.startSerial()) << qPrintable(relay.lastError());
        const QDir dev(root + QStringLiteral("/dev"));
        ASSERT_TRUE(dev.mkpath(QStringLiteral(".")) && QFile::link(relay.driverSide(), dev.filePath(tty)));
        ASSERT_TRUE(device.startSerial(relay.deviceSide())) << qPrintable(device.lastError());
    }

    LineRelay relay;
    ScriptedDevice device;

private:
    PtyPair m_pair;
};

#endif // DEVICEONPORT_H
