#ifndef X86LINUXHMI_H
#define X86LINUXHMI_H

#include "platforminterface.h"

#include <QMap>
#include <QMutex>

// The x86 panel: it knows only USB drives, mounted under "/media/usb"
// (below the root folder), and no activity. Every space query answers with
// the first drive's figures, whatever type is asked for.
class X86LinuxHmi : public PlatformInterface
{
    Q_OBJECT

public:
    explicit X86LinuxHmi(QObject *parent = nullptr);

    void checkGlobalMountStatus() override {}
    void processDeviceMountStatus() override;
    void processDeviceSpaceStatus() override;
    void processIOStatus() override {}
    quint64 getTotalSpace(DeviceType type) override;
    quint64 getFreeSpace(DeviceType type) override;
    StorageState getStorageState(DeviceType type) override;
    QString getMount(DeviceType type) override;

private:
    mutable QMutex m_mutex;
    bool m_mounted = false;
    // Mount folder (below the root folder) to device node, in folder order.
    QMap<QString, QString> m_mountMap;
    // The drive of the first mount folder.
    Device m_usbDevice;
};

#endif // X86LINUXHMI_H
