#ifndef ARMLINUXHMI_H
#define ARMLINUXHMI_H

#include "platforminterface.h"

#include <QMutex>
#include <QVector>

// The ARM panel: an automounter mounts USB sticks ("sd..." nodes) and SD
// cards ("mmcblk0...") in folders under "/run/media" and removes the folder
// when the device goes; activity comes from "/proc/diskstats". All paths
// lie below the root folder.
class ArmLinuxHmi : public PlatformInterface
{
    Q_OBJECT

public:
    explicit ArmLinuxHmi(QObject *parent = nullptr);

    void checkGlobalMountStatus() override;
    void processDeviceMountStatus() override;
    void processDeviceSpaceStatus() override;
    void processIOStatus() override;
    quint64 getTotalSpace(DeviceType type) override;
    quint64 getFreeSpace(DeviceType type) override;
    StorageState getStorageState(DeviceType type) override;
    QString getMount(DeviceType type) override;

    // 1 for a node containing "sd", else 2 for one containing "mmcblk0",
    // else 0.
    static DeviceType determineType(const QString &name);
    // The panel's fixed folder of a type: "/usb", "/sd", else empty.
    static QString determineMountPath(DeviceType type);
    // The mount folder of a device node, or empty.
    static QString mounted(const QString &devName);

private:
    struct Report
    {
        int type;
        bool state;
    };

    const Device *firstOfType(DeviceType type) const;
    void emitMounted(const QList<Report> &reports);

    mutable QMutex m_mutex;
    QVector<Device> m_devices;
    struct statvfs m_rootInfo = {};
    bool m_rootMeasured = false;
    bool m_rootReadOnly = false;
};

#endif // ARMLINUXHMI_H
