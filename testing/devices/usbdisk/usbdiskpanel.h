#ifndef USBDISKPANEL_H
#define USBDISKPANEL_H

#include "scripteddevice.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// The scripted USB-disk panel (usbdisk/paneldevice.py) run by a test: a
// temporary root folder laid out as the kernel shows USB disks
// (sys/block/<name>/device/vendor and model, dev/<name> the file-backed
// volume, made by usbdisk/diskroot.py) and the panel answering the mailbox
// of one volume with reads and writes of its own.
class UsbDiskPanel
{
public:
    struct Disk
    {
        QString name = QStringLiteral("sdz");
        QString vendor = QStringLiteral("quenith");
        QString model = QStringLiteral("rav-iriz-0319");
        // With partitions the volume is the last one, dev/<name><n>.
        int partitions = 0;
    };

    struct ReceivedFile
    {
        QString name;
        qint64 size = -1;
        QByteArray sha256; // hex
    };

    UsbDiskPanel();

    bool isValid() const { return m_root.isValid(); }
    QString rootPath() const { return m_root.path(); }
    // Lays out a disk no panel watches (another vendor's, say); returns
    // the path of its volume, or "" on failure.
    QString addDisk(const Disk &disk);
    // Lays out `disk` and starts the panel on its volume, offering the
    // files of `filesFolder` (none when empty) to be fetched.
    bool start(const Disk &disk, const QString &filesFolder = QString());
    // The same with the default disk, dev/sdz.
    bool start();
    QString volumePath() const { return m_volumePath; }
    QString lastError() const { return m_lastError; }

    // Faults, logs and every other order of the device's manual.
    ScriptedDevice &device() { return *m_device; }

    QList<ReceivedFile> receivedFiles();
    // The content of a received file (empty and lastError() set when the
    // panel has no such file).
    QByteArray receivedFile(const QString &name);
    // Offers `content` under `name` to be fetched.
    bool put(const QString &name, const QByteArray &content);

private:
    QTemporaryDir m_root;
    std::unique_ptr<ScriptedDevice> m_device;
    QString m_volumePath;
    QString m_lastError;
};

#endif // USBDISKPANEL_H
