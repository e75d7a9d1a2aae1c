/*
 * Keeps the alarm list as a count followed by the records, so that a file cut short can be told
 * from a whole one. load() hands each record to the service as soon as it is read, so alarms ahead
 * of a damaged spot stay in the service even when it returns false.
 */
#include "alarmdefinitionfile.h"

#include "alarmitem.h"
#include "alarmservice.h"
#include "kcompilefile.h"
#include "kdatastream.h"

#include <QFile>
#include <QSaveFile>

namespace AlarmDefinitionFile {

QString fileName()
{
    return QStringLiteral("alarmdefinitions");
}

QString path()
{
    return KCompileFile::compilePath().absoluteFilePath(fileName());
}

bool write(const QString &fileName, const QList<const AlarmItem *> &items, QString *error)
{
    QSaveFile file(fileName);
    if (file.open(QIODevice::WriteOnly)) {
        KDataStream out(&file, KDataStream::Write);
        out << int(items.size());
        for (const AlarmItem *item : items)
            out << *item;
        // Until commit() succeeds, an earlier file of this name stays as it was.
        if (out.status() == QDataStream::Ok && file.commit())
            return true;
    }
    if (error)
        *error = QStringLiteral("cannot write %1: %2").arg(fileName, file.errorString());
    return false;
}

bool load(AlarmService &service, QString *error)
{
    QFile file(path());
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read %1: %2").arg(path(), file.errorString());
        return false;
    }
    KDataStream in(&file, KDataStream::Read);
    int count = 0;
    in >> count;
    // A damaged, far too large count cannot keep the loop running, as it ends with the data.
    for (int i = 0; i < count && in.status() == QDataStream::Ok && !in.atEnd(); ++i) {
        AlarmItem item;
        in >> item;
        if (in.status() != QDataStream::Ok)
            break;
        service.addAlarmItem(item);
    }
    // This compares the service's total, so the service has to be empty beforehand: 2 other alarms
    // and 5 loaded ones would make 7 and count as damage.
    if (in.status() == QDataStream::Ok && service.numberOfAlarmItems() == count)
        return true;
    if (error)
        *error = QStringLiteral("%1 is damaged: it holds %2 of its %3 alarms")
                     .arg(path())
                     .arg(service.numberOfAlarmItems())
                     .arg(count);
    return false;
}

} // namespace AlarmDefinitionFile
