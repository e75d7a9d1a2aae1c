#include "fakestorage.h"

#include "kdevice.h"
#include "rootfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

FakeStorage::FakeStorage()
    : m_savedRoot(RootFolder::root())
    , m_mountTable("/dev/root / ext4 rw,relatime 0 0\n")
{
    KDevice::dropInstance();
    RootFolder::setRoot(m_root.path());
    plug(QString(), QString());
}

FakeStorage::~FakeStorage()
{
    KDevice::dropInstance();
    RootFolder::setRoot(m_savedRoot == QLatin1String("/") ? QString() : m_savedRoot);
}

QString FakeStorage::path(const QString &absolute) const
{
    return RootFolder::path(absolute);
}

QString FakeStorage::plugUsb()
{
    return plug(QStringLiteral("/dev/sda1"), QStringLiteral("/run/media/sda1"));
}

QString FakeStorage::plugSd()
{
    return plug(QStringLiteral("/dev/mmcblk0p1"), QStringLiteral("/run/media/mmcblk0p1"));
}

QString FakeStorage::plug(const QString &node, const QString &folder)
{
    if (!node.isEmpty()) {
        QDir().mkpath(path(folder));
        m_mountTable += node.toUtf8() + ' ' + folder.toUtf8() + " vfat rw,relatime 0 0\n";
    }
    const QString table = path(QStringLiteral("/proc/self/mounts"));
    QDir().mkpath(QFileInfo(table).path());
    QFile file(table);
    if (file.open(QIODevice::WriteOnly))
        file.write(m_mountTable);
    return node.isEmpty() ? QString() : path(folder);
}
