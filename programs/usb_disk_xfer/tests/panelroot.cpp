/*
 * Builds a temporary tree of small files that stands in for the kernel's block device folders and
 * nodes. Disks and partitions get their describing files through writeFile and their node through
 * addVolume.
 */
#include "panelroot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// m_dir is declared before m_root, so the folder exists when the root is set and outlives it on
// destruction.
PanelRoot::PanelRoot()
    : m_root(std::make_unique<ScopedRootFolder>(m_dir.path()))
{
}

QString PanelRoot::devicePath(const QString &name) const
{
    return m_dir.filePath(QStringLiteral("dev/") + name);
}

void PanelRoot::addDisk(const QString &disk, const QByteArray &vendor, const QByteArray &model, bool withVolume)
{
    const QString device = m_dir.filePath(QStringLiteral("sys/block/%1/device/").arg(disk));
    writeFile(device + QLatin1String("vendor"), vendor + '\n');
    writeFile(device + QLatin1String("model"), model + '\n');
    if (withVolume)
        addVolume(disk);
}

// Writes no vendor or model; those come from addDisk for the same disk.
void PanelRoot::addPartition(const QString &disk, const QString &partition, int number)
{
    writeFile(m_dir.filePath(QStringLiteral("sys/block/%1/%2/partition").arg(disk, partition)),
              QByteArray::number(number) + '\n');
    addVolume(partition);
}

void PanelRoot::addVolume(const QString &name, qint64 size)
{
    const QString path = devicePath(name);
    writeFile(path, QByteArray());
    // Growing the empty file fills it with zeros.
    QFile(path).resize(size);
}

void PanelRoot::writeFile(const QString &path, const QByteArray &bytes)
{
    // QFile doesn't create missing folders, so they are made first.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}
