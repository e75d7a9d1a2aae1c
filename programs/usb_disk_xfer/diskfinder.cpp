#include "diskfinder.h"

#include "rootfolder.h"

#include <QDir>
#include <QFile>

#include <algorithm>

const char DiskFinder::vendorWord[] = "quenith";
const char DiskFinder::productWord[] = "rav-iriz-0319";

namespace {

// The inquiry words as the kernel shows them: padded with blanks to their
// field width, in the case the device reports.
QString sysfsWord(const QString &file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(in.read(256)).trimmed();
}

bool sameWord(const QString &seen, const char *wanted)
{
    return seen.compare(QLatin1String(wanted), Qt::CaseInsensitive) == 0;
}

} // namespace

DiskFinder::DiskFinder(QTextStream &out)
    : m_out(out)
{
}

bool DiskFinder::find()
{
    m_out << "Find disk address" << Qt::endl;
    m_volumePath.clear();
    const QDir blocks(RootFolder::path(QStringLiteral("/sys/block")));
    const QStringList disks = blocks.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name).mid(0, maxDisks);
    int index = -1;
    for (int i = 0; i < disks.size() && index < 0; ++i) {
        m_out << QStringLiteral("device serial number: %1").arg(blocks.filePath(disks.at(i))) << Qt::endl;
        if (isPanel(blocks.filePath(disks.at(i)))) {
            index = i;
            m_out << QStringLiteral("Found matched disk in address %1").arg(i) << Qt::endl;
        }
    }
    if (index < 0) {
        m_out << "Not found matched disk" << Qt::endl;
        return false;
    }
    const QString volume = volumeOf(disks.at(index));
    if (!QFile::exists(RootFolder::path(QLatin1String("/dev/") + volume))) {
        m_out << QStringLiteral("Cannot convert physical address %1 to label").arg(index) << Qt::endl;
        return false;
    }
    m_volumePath = RootFolder::path(QLatin1String("/dev/") + volume);
    m_out << QStringLiteral("convert physical address %1 to %2").arg(index).arg(m_volumePath) << Qt::endl;
    return true;
}

// The whole words must match: a disk of the same maker whose model only
// begins like the panel's is somebody's data, not a mailbox.
bool DiskFinder::isPanel(const QString &blockFolder)
{
    if (!sameWord(sysfsWord(blockFolder + QLatin1String("/device/vendor")), vendorWord))
        return false;
    m_out << QStringLiteral("found vendor serial number: [%1]").arg(QLatin1String(vendorWord)) << Qt::endl;
    if (!sameWord(sysfsWord(blockFolder + QLatin1String("/device/model")), productWord))
        return false;
    m_out << QStringLiteral("found product serial number: [%1]").arg(QLatin1String(productWord)) << Qt::endl;
    return true;
}

// The disk itself, or its last partition when it has any, as the panel
// may present a partitioned disk.
QString DiskFinder::volumeOf(const QString &disk) const
{
    const QDir folder(RootFolder::path(QStringLiteral("/sys/block/") + disk));
    QList<QPair<int, QString>> partitions;
    for (const QString &entry : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numbered = false;
        const int number = sysfsWord(folder.filePath(entry + QLatin1String("/partition"))).toInt(&numbered);
        if (numbered)
            partitions.append({number, entry});
    }
    if (partitions.isEmpty())
        return disk;
    return std::max_element(partitions.cbegin(), partitions.cend())->second;
}
