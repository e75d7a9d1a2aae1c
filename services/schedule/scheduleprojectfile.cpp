/*
 * Loads and saves the schedule list as one stream, the item count first and then the records, so
 * reading and writing must keep the same order. Reading trusts neither the count nor the records
 * until both agree at the end. Writing goes to a temporary file that replaces the target on
 * commit.
 */
#include "scheduleprojectfile.h"

#include "apppaths.h"
#include "kdatastream.h"
#include "kglobalpath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace ScheduleProjectFile {

QString filePath()
{
    return AppPaths::filePath(COMPILE_PATH + QStringLiteral("/schedule"));
}

bool exists()
{
    return QFile::exists(filePath());
}

bool read(QList<ScheduleItem> &items, QString *error)
{
    items.clear();
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    KDataStream stream(&file, KDataStream::Read);
    int count = 0;
    stream >> count;
    // Every record takes at least its own count: a damaged count cannot
    // make the loop outrun the file.
    for (int i = 0; i < count && stream.status() == QDataStream::Ok && !stream.atEnd(); ++i) {
        ScheduleItem item;
        item.setId(i);
        stream >> item;
        items.append(item);
    }
    // A file that ends early leaves fewer items than the count. A negative count skips the loop
    // and is refused here.
    if (count < 0 || items.size() != count || stream.status() != QDataStream::Ok) {
        items.clear();
        *error = QStringLiteral("%1 is damaged").arg(QDir::toNativeSeparators(file.fileName()));
        return false;
    }
    return true;
}

bool write(const QList<ScheduleItem> &items, const QString &path, QString *error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    {
        // The block ends the stream before commit closes the file beneath it.
        KDataStream stream(&file, KDataStream::Write);
        stream << int(items.size());
        for (const ScheduleItem &item : items)
            stream << item;
    }
    // An earlier write error makes commit fail too, and the old file then stays.
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace ScheduleProjectFile
