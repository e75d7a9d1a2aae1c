/*
 * Locates the compiled trigger file and loads it into the trigger service and the scope table.
 * Everything is first read into locals and handed over only once the whole stream has proved
 * readable, so a failed read changes neither target.
 */
#include "triggerprojectfile.h"

#include "apppaths.h"
#include "kdatastream.h"
#include "kglobalpath.h"
#include "triggeritem.h"
#include "triggerscopetable.h"
#include "triggerservice.h"

#include <QDir>
#include <QFile>

#include <list>

namespace TriggerProjectFile {

QString filePath()
{
    return QDir(AppPaths::filePath(COMPILE_PATH)).filePath(TRIGGERS_FILE);
}

bool exists()
{
    return QFile::exists(filePath());
}

bool read(TriggerService &service, TriggerScopeTable &scope, QString *error)
{
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString());
        return false;
    }
    KDataStream in(file.readAll());
    int count = 0;
    in >> count;
    std::list<TriggerItem> items;
    // The status check ends the loop at the first failed read, however large a damaged count is.
    for (int number = 0; number < count && in.status() == QDataStream::Ok; ++number) {
        items.emplace_back();
        in >> items.back();
        // The number is the position in the file: the third item gets 2.
        items.back().setTriggerNumber(number);
    }
    TriggerScopeTable table;
    in >> table;
    // A negative count skips the loop without a stream error, so it is tested separately.
    if (count < 0 || in.status() != QDataStream::Ok) {
        if (error)
            *error = QStringLiteral("%1 is damaged").arg(file.fileName());
        return false;
    }
    for (const TriggerItem &item : items)
        service.addTriggerItem(item);
    scope.setTable(table);
    return true;
}

} // namespace TriggerProjectFile
