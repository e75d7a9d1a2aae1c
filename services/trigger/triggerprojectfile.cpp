#include "triggerprojectfile.h"

#include "compiledservicefile.h"
#include "kdatastream.h"
#include "kglobalpath.h"
#include "triggeritem.h"
#include "triggerscopetable.h"
#include "triggerservice.h"

#include <list>

namespace TriggerProjectFile {

bool exists()
{
    return CompiledServiceFile::exists(TRIGGERS_FILE);
}

bool read(TriggerService &service, TriggerScopeTable &scope, QString *error)
{
    QByteArray bytes;
    if (!CompiledServiceFile::read(TRIGGERS_FILE, bytes, error))
        return false;
    KDataStream in(bytes);
    int count = 0;
    in >> count;
    std::list<TriggerItem> items;
    for (int number = 0; number < count && in.status() == QDataStream::Ok; ++number) {
        items.emplace_back();
        in >> items.back();
        items.back().setTriggerNumber(number);
    }
    TriggerScopeTable table;
    in >> table;
    if (count < 0 || in.status() != QDataStream::Ok) {
        if (error)
            *error = QStringLiteral("%1 is damaged").arg(CompiledServiceFile::path(TRIGGERS_FILE));
        return false;
    }
    for (const TriggerItem &item : items)
        service.addTriggerItem(item);
    scope.setTable(table);
    return true;
}

} // namespace TriggerProjectFile
