#ifndef FAKESTORAGE_H
#define FAKESTORAGE_H

#include <QPair>
#include <QString>
#include <QTemporaryDir>

// The machine's storage laid out below a temporary root folder while the
// object lives: the automounter's folders, the mount table the storage
// watcher (KDevice) reads, "/media" and "/ftp". The watcher is made anew
// for the test and dropped with it.
class FakeStorage
{
public:
    FakeStorage();
    ~FakeStorage();

    FakeStorage(const FakeStorage &) = delete;
    FakeStorage &operator=(const FakeStorage &) = delete;

    bool isValid() const { return m_root.isValid(); }
    // `absolute` below the root.
    QString path(const QString &absolute) const;

    // Mounts a USB stick ("/dev/sda1") or an SD card ("/dev/mmcblk0p1")
    // before the watcher starts; returns its mount folder below the root.
    QString plugUsb();
    QString plugSd();
    // Takes the USB stick away as the automounter does (out of the mount
    // table, its folder removed); the watcher tells it within about 2
    // seconds.
    void unplugUsb();

private:
    QString plug(const QString &node, const QString &folder);
    void writeMountTable();

    QTemporaryDir m_root;
    QString m_savedRoot;
    QByteArray m_mountTable;
};

#endif // FAKESTORAGE_H
