#include "mediascan.h"

#include "rootfolder.h"

#include <QDir>
#include <QQueue>

namespace MediaScan {

QString searchFolder(const QString &configured)
{
    const QString folder = RootFolder::path(configured.isEmpty() ? QStringLiteral("/media/") : configured);
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QStringList files(const QString &folder, const std::function<bool(const QFileInfo &)> &wanted)
{
    QStringList found;
    QQueue<QString> folders;
    folders.enqueue(folder);
    const QString prefix = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) + QLatin1Char('/');
    const QDir::Filters filters = QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::NoSymLinks;
    while (!folders.isEmpty()) {
        const QDir dir(folders.dequeue());
        for (const QFileInfo &entry : dir.entryInfoList(filters, QDir::Name | QDir::IgnoreCase)) {
            if (entry.isDir())
                folders.enqueue(entry.absoluteFilePath());
            else if (wanted(entry))
                found << entry.absoluteFilePath().mid(prefix.size());
        }
    }
    return found;
}

} // namespace MediaScan
