#ifndef PLATFORMINTERFACE_H
#define PLATFORMINTERFACE_H

#include <QObject>
#include <QString>

#include <sys/statvfs.h>

// The kinds of storage the panel knows.
enum DeviceType {
    NoDevice = 0,
    UsbDevice = 1,     // a USB stick
    SdDevice = 2,      // an SD card
    LocalDevice = 3,   // the panel's own storage, "/" (space figures only)
};

// What can be done with a storage now.
enum class StorageState {
    None,         // no such device (a stick not plugged in)
    Writable,
    ReadOnly,     // mounted read-only, or turned so by the kernel after errors
    Unreachable,  // mounted, but its figures cannot be had (pulled, failing)
    NoInodes,     // writable, but its inodes are all taken: no file can be made
};

// One mounted storage device.
struct Device
{
    int type = NoDevice;
    // 2: mounted, the only state a record has.
    int state = 2;
    // The mount folder's figures as last measured; zero before the first
    // measurement and after a failed one.
    struct statvfs fsInfo = {};
    bool measured = false;
    // The mount table says read-only.
    bool readOnly = false;
    // The device node, e.g. "/dev/sda1".
    QString devName;
    // The mount folder, below the root folder.
    QString mountPath;
    // The activity count last read from the kernel's disk statistics.
    quint64 ioCount = 0;
    bool ioActive = false;
};

// What a kind of panel does to find its storage devices. The status
// operations run on the watcher's thread, the queries on any thread: the
// implementations guard their device records with a mutex of their own.
// The signals carry the device type, 0 and the new state (mounted, busy).
class PlatformInterface : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The devices mounted at start-up, found without a report.
    virtual void checkGlobalMountStatus() = 0;
    // Finds devices mounted or removed since the last call and reports them.
    virtual void processDeviceMountStatus() = 0;
    // Measures the space of the mounted devices and of the panel's storage.
    virtual void processDeviceSpaceStatus() = 0;
    // Finds which devices became busy or idle since the last call.
    virtual void processIOStatus() = 0;
    // Bytes; 0 when there is no such device.
    virtual quint64 getTotalSpace(DeviceType type) = 0;
    virtual quint64 getFreeSpace(DeviceType type) = 0;
    // From the last measurement.
    virtual StorageState getStorageState(DeviceType type) = 0;
    // The mount folder of the first device of the type; empty when none.
    virtual QString getMount(DeviceType type) = 0;

signals:
    void platDeviceMounted(int type, int index, bool mounted);
    void platDeviceInIO(int type, int index, bool active);

protected:
    // statvfs of a folder: zeros, with a diagnostic line, when it fails.
    static struct statvfs measure(const QString &folder);
    // The state a measurement (and the mount table's read-only option)
    // tells of a mounted storage; one not measured yet is taken as writable.
    static StorageState stateOf(const struct statvfs &figures, bool measured, bool readOnlyMount = false);
    // Block counts as a 64-bit byte count.
    static quint64 bytes(unsigned long blockSize, fsblkcnt_t blocks) { return quint64(blockSize) * quint64(blocks); }
    // The free `blocks` of a measurement as bytes: none where no file can
    // be made for want of inodes.
    static quint64 freeBytes(const struct statvfs &figures, fsblkcnt_t blocks);
};

#endif // PLATFORMINTERFACE_H
