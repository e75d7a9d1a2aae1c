#include "x86linuxhmi.h"

#include "mounttable.h"
#include "rootfolder.h"

#include <QDebug>
#include <QMutexLocker>

X86LinuxHmi::X86LinuxHmi(QObject *parent)
    : PlatformInterface(parent)
{
    qDebug() << "XLH";
    m_usbDevice.type = UsbDevice;
}

void X86LinuxHmi::processDeviceMountStatus()
{
    QList<MountTable::Entry> mounts;
    const bool read = MountTable::read(&mounts);
    bool report = false;
    bool mounted = false;
    {
        QMutexLocker locker(&m_mutex);
        m_mountMap.clear();
        // An unreadable table leaves the drive list empty until the next
        // check, without a removal report.
        if (!read)
            return;
        for (const MountTable::Entry &entry : qAsConst(mounts)) {
            if (entry.folder.startsWith(QLatin1String("/media/usb")))
                m_mountMap.insert(RootFolder::path(entry.folder), entry.device);
        }
        mounted = !m_mountMap.isEmpty();
        report = mounted != m_mounted;
        m_mounted = mounted;
    }
    if (report)
        emit platDeviceMounted(UsbDevice, 0, mounted);
}

void X86LinuxHmi::processDeviceSpaceStatus()
{
    QMutexLocker locker(&m_mutex);
    if (m_mountMap.isEmpty())
        return;
    m_usbDevice.mountPath = m_mountMap.firstKey();
    m_usbDevice.devName = m_mountMap.first();
    m_usbDevice.fsInfo = measure(m_usbDevice.mountPath);
    m_usbDevice.measured = true;
}

QString X86LinuxHmi::getMount(DeviceType type)
{
    QMutexLocker locker(&m_mutex);
    return type == UsbDevice && !m_mountMap.isEmpty() ? m_mountMap.firstKey() : QString();
}

quint64 X86LinuxHmi::getTotalSpace(DeviceType)
{
    QMutexLocker locker(&m_mutex);
    return m_mountMap.isEmpty() ? 0 : bytes(m_usbDevice.fsInfo.f_bsize, m_usbDevice.fsInfo.f_blocks);
}

// The x86 panel measures its USB stick only.
StorageState X86LinuxHmi::getStorageState(DeviceType type)
{
    QMutexLocker locker(&m_mutex);
    if (type == LocalDevice)
        return StorageState::Writable;
    if (type != UsbDevice || m_mountMap.isEmpty())
        return StorageState::None;
    return stateOf(m_usbDevice.fsInfo, m_usbDevice.measured);
}

quint64 X86LinuxHmi::getFreeSpace(DeviceType)
{
    QMutexLocker locker(&m_mutex);
    return m_mountMap.isEmpty() ? 0 : freeBytes(m_usbDevice.fsInfo, m_usbDevice.fsInfo.f_bfree);
}
