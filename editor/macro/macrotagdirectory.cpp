#include "macrotagdirectory.h"
#include "tagsystem.h"

#include <QSqlQuery>

int TagDatabaseDirectory::idOf(const QString &name) const
{
    TagSystem *tags = TagSystem::instance();
    return tags ? tags->getIdByTagName(name) : -1;
}

int TagDatabaseDirectory::linkOf(int id) const
{
    TagSystem *tags = TagSystem::instance();
    return tags ? tags->getLinkID(id) : -1;
}

int TagDatabaseDirectory::dataTypeOf(int id) const
{
    TagSystem *tags = TagSystem::instance();
    return tags ? tags->getDataTypeByID(id) : -1;
}

bool TagDatabaseDirectory::isInternalMemory(int id) const
{
    const int link = linkOf(id);
    if (link <= 0)
        return link == 0;
    QSqlQuery query(TagSystem::instance()->database());
    query.prepare(QStringLiteral("SELECT DISPLAYNAME FROM LINK WHERE LINKID = ?"));
    query.addBindValue(link);
    return query.exec() && query.next() && namesInternalMemory(query.value(0).toString());
}
