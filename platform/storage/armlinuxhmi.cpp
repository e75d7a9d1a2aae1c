#include "armlinuxhmi.h"

#include "mounttable.h"
#include "rootfolder.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QRegularExpression>

#include <algorithm>

namespace {

const QString MediaFolder = QStringLiteral("/run/media/");

// The automounter's lines of the mount table; false when it cannot be read.
bool mediaMounts(QList<MountTable::Entry> *mounts)
{
    QList<MountTable::Entry> all;
    if (!MountTable::read(&all))
        return false;
    for (const MountTable::Entry &entry : qAsConst(all)) {
        if (entry.folder.startsWith(MediaFolder))
            mounts->append(entry);
    }
    return true;
}

// A partition such as "/dev/sda1" or "/dev/mmcblk0p1", whose statistics
// line is read in the older, shorter layout.
bool isPartition(const QString &devName)
{
    static const QRegularExpression partition(
        QStringLiteral("^/dev/(sd[a-z][1-4]|mmcblk[0-9]p[1-4])$"));
    return partition.match(devName).hasMatch();
}

} // namespace

ArmLinuxHmi::ArmLinuxHmi(QObject *parent)
    : PlatformInterface(parent)
{
    for (DeviceType type : {UsbDevice, SdDevice})
        QDir().mkpath(RootFolder::path(determineMountPath(type)));
}

DeviceType ArmLinuxHmi::determineType(const QString &name)
{
    if (name.contains(QLatin1String("sd")))
        return UsbDevice;
    if (name.contains(QLatin1String("mmcblk0")))
        return SdDevice;
    return NoDevice;
}

QString ArmLinuxHmi::determineMountPath(DeviceType type)
{
    switch (type) {
    case UsbDevice:
        return QStringLiteral("/usb");
    case SdDevice:
        return QStringLiteral("/sd");
    default:
        return QString();
    }
}

QString ArmLinuxHmi::mounted(const QString &devName)
{
    QList<MountTable::Entry> mounts;
    MountTable::read(&mounts);
    for (const MountTable::Entry &entry : qAsConst(mounts)) {
        if (entry.device == devName) {
            const QString folder = RootFolder::path(entry.folder);
            qDebug() << " ArmLinuxHmi::mounted " << folder;
            return folder;
        }
    }
    return QString();
}

void ArmLinuxHmi::checkGlobalMountStatus()
{
    QList<MountTable::Entry> mounts;
    mediaMounts(&mounts);
    QMutexLocker locker(&m_mutex);
    for (const MountTable::Entry &entry : qAsConst(mounts)) {
        const DeviceType type = determineType(entry.device);
        if (type == NoDevice)
            continue;
        qDebug() << "Found:" << entry.device << entry.folder;
        Device device;
        device.type = type;
        device.devName = entry.device;
        device.mountPath = RootFolder::path(entry.folder);
        m_devices.append(device);
        qDebug() << " ********************************************************** addDevice " << entry.device;
    }
}

void ArmLinuxHmi::processDeviceMountStatus()
{
    QList<Report> reports;
    {
        QMutexLocker locker(&m_mutex);
        // The automounter removes a device's folder when the device goes.
        for (int i = m_devices.size() - 1; i >= 0; --i) {
            const Device &device = m_devices.at(i);
            if (QFileInfo::exists(device.mountPath))
                continue;
            qDebug() << "REMOVE:" << device.devName << device.mountPath;
            reports.prepend({device.type, false});
            m_devices.remove(i);
        }
    }
    emitMounted(reports);
    reports.clear();

    QList<MountTable::Entry> mounts;
    if (!mediaMounts(&mounts))
        return;
    {
        QMutexLocker locker(&m_mutex);
        for (const MountTable::Entry &entry : qAsConst(mounts)) {
            if (determineType(entry.device) == NoDevice)
                continue;
            const QString folder = RootFolder::path(entry.folder);
            const bool known = std::any_of(m_devices.cbegin(), m_devices.cend(),
                                           [&folder](const Device &device) { return device.mountPath == folder; });
            if (known)
                continue;
            Device device;
            // A device found later is typed by its folder's name.
            device.type = determineType(entry.folder);
            device.devName = entry.device;
            device.mountPath = folder;
            m_devices.append(device);
            reports.append({device.type, true});
            qDebug() << "******************************************************** DETECT:" << entry.device << folder
                     << device.type;
        }
    }
    emitMounted(reports);
}

void ArmLinuxHmi::processDeviceSpaceStatus()
{
    // The kernel turns a failing ext4 read-only without its figures showing
    // it: the mount table's options tell.
    QList<MountTable::Entry> mounts;
    MountTable::read(&mounts);
    QMutexLocker locker(&m_mutex);
    for (Device &device : m_devices) {
        if (device.state == 2) {
            device.fsInfo = measure(device.mountPath);
            device.measured = true;
            device.readOnly = std::any_of(mounts.crbegin(), mounts.crend(), [&device](const MountTable::Entry &entry) {
                return RootFolder::path(entry.folder) == device.mountPath && entry.isReadOnly();
            });
        }
    }
    m_rootInfo = measure(RootFolder::path(QStringLiteral("/")));
    m_rootMeasured = true;
    m_rootReadOnly = MountTable::isReadOnly(mounts, QStringLiteral("/"));
}

void ArmLinuxHmi::processIOStatus()
{
    QFile stats(RootFolder::path(QStringLiteral("/proc/diskstats")));
    if (!stats.open(QIODevice::ReadOnly))
        return;
    QList<Report> reports;
    {
        QMutexLocker locker(&m_mutex);
        while (!stats.atEnd()) {
            const QList<QByteArray> fields = stats.readLine().simplified().split(' ');
            if (fields.size() < 8)
                continue;
            const QString devName = QStringLiteral("/dev/") + QString::fromLatin1(fields.at(2).left(12));
            auto device = std::find_if(m_devices.begin(), m_devices.end(),
                                       [&devName](const Device &d) { return d.devName == devName; });
            if (device == m_devices.end())
                continue;
            const quint64 count =
                fields.at(5).toULongLong() + (isPartition(devName) ? fields.at(6) : fields.at(7)).toULongLong();
            const bool active = count != device->ioCount;
            if (active != device->ioActive)
                reports.append({device->type, active});
            device->ioActive = active;
            device->ioCount = count;
        }
    }
    for (const Report &report : qAsConst(reports))
        emit platDeviceInIO(report.type, 0, report.state);
}

const Device *ArmLinuxHmi::firstOfType(DeviceType type) const
{
    for (const Device &device : m_devices) {
        if (device.type == type)
            return &device;
    }
    return nullptr;
}

QString ArmLinuxHmi::getMount(DeviceType type)
{
    QMutexLocker locker(&m_mutex);
    const Device *device = firstOfType(type);
    return device ? device->mountPath : QString();
}

quint64 ArmLinuxHmi::getTotalSpace(DeviceType type)
{
    QMutexLocker locker(&m_mutex);
    if (type == LocalDevice)
        return bytes(m_rootInfo.f_bsize, m_rootInfo.f_blocks);
    const Device *device = firstOfType(type);
    return device ? bytes(device->fsInfo.f_bsize, device->fsInfo.f_blocks) : 0;
}

quint64 ArmLinuxHmi::getFreeSpace(DeviceType type)
{
    QMutexLocker locker(&m_mutex);
    // The panel's own storage counts what ordinary users may fill, a
    // storage device all its free blocks.
    if (type == LocalDevice)
        return freeBytes(m_rootInfo, m_rootInfo.f_bavail);
    const Device *device = firstOfType(type);
    return device ? freeBytes(device->fsInfo, device->fsInfo.f_bfree) : 0;
}

StorageState ArmLinuxHmi::getStorageState(DeviceType type)
{
    QMutexLocker locker(&m_mutex);
    if (type == LocalDevice)
        return stateOf(m_rootInfo, m_rootMeasured, m_rootReadOnly);
    const Device *device = firstOfType(type);
    return device ? stateOf(device->fsInfo, device->measured, device->readOnly) : StorageState::None;
}

void ArmLinuxHmi::emitMounted(const QList<Report> &reports)
{
    for (const Report &report : reports)
        emit platDeviceMounted(report.type, 0, report.state);
}
