#ifndef KDEVICE_H
#define KDEVICE_H

#include "platforminterface.h"

#include <QMutex>
#include <QThread>
#include <QWaitCondition>

// The process-wide watcher of the panel's storage devices. Its thread
// checks activity every second and mounts and space every second round, so
// a USB stick or SD card plugged in is announced within about 2 seconds by
// deviceMounted(type, 0, true), and its removal by deviceMounted(type, 0,
// false); devices found at start are not announced. The reports reach their
// receivers queued, in the GUI thread. The queries may be made from any
// thread.
//
// The application property "KDevice" holds a guarded pointer to it (a
// QObject named "KDevice"), through which driver plug-ins call the slot
// getMount(int) by name.
class KDevice : public QThread
{
    Q_OBJECT

public:
    // The watcher, made on the first call (in the GUI thread) and started
    // at the lowest thread priority.
    static KDevice *getInstance();
    // Stops the watcher and deletes it; a later getInstance() makes a new one.
    static void dropInstance();

    QString getMount(DeviceType type) const;
    quint64 getFreeSpace(DeviceType type) const;
    StorageState getStorageState(DeviceType type) const;
    quint64 getTotalSpace(DeviceType type) const;

    // 2 on an x86 panel, else 1 (the ARM panel).
    static int determinePlatform();

    // Ends the thread and waits for it.
    void stopRunning();

public slots:
    QString getMount(int type) const { return getMount(DeviceType(type)); }

signals:
    void deviceMounted(int type, int index, bool mounted);
    void deviceInIO(int type, int index, bool active);

protected:
    void run() override;

private:
    KDevice();
    ~KDevice() override;

    // Waits `ms` unless a stop comes first; whether to go on.
    bool pause(int ms);

    PlatformInterface *m_platform = nullptr;
    QMutex m_stopMutex;
    QWaitCondition m_stopped;
    bool m_stop = false;

    static KDevice *m_instance;
};

#endif // KDEVICE_H
