/*
 * Redirects absolute paths below a temporary folder and keeps the mount table as text in memory,
 * writing it out whole after each change. Plugging adds a line and a folder, unplugging takes both
 * away.
 */
#include "fakestorage.h"

#include "kdevice.h"
#include "rootfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

FakeStorage::FakeStorage()
    : m_savedRoot(RootFolder::root())
    , m_mountTable("/dev/root / ext4 rw,relatime 0 0\n")
{
    // A watcher left from before would belong to the old root, so it goes before the root changes.
    KDevice::dropInstance();
    RootFolder::setRoot(m_root.path());
    // Empty names add no device; this only writes the table with its root line.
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

void FakeStorage::unplugUsb()
{
    QList<QByteArray> lines = m_mountTable.split('\n');
    // The blank after the node keeps a name such as /dev/sda10 from matching. The empty last piece
    // of the split survives, so the joined table still ends in a line break for the next plug().
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [](const QByteArray &line) { return line.startsWith("/dev/sda1 "); }),
                lines.end());
    m_mountTable = lines.join('\n');
    writeMountTable();
    QDir(path(QStringLiteral("/run/media/sda1"))).removeRecursively();
}

QString FakeStorage::plug(const QString &node, const QString &folder)
{
    if (!node.isEmpty()) {
        QDir().mkpath(path(folder));
        m_mountTable += node.toUtf8() + ' ' + folder.toUtf8() + " vfat rw,relatime 0 0\n";
    }
    writeMountTable();
    return node.isEmpty() ? QString() : path(folder);
}

void FakeStorage::writeMountTable()
{
    const QString table = path(QStringLiteral("/proc/self/mounts"));
    QDir().mkpath(QFileInfo(table).path());
    QFile file(table);
    if (file.open(QIODevice::WriteOnly))
        file.write(m_mountTable);
}
