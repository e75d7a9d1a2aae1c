/*
 * Opens an empty tag database in a temporary folder and reads its table back with plain SQL, past
 * the tag system's own getters. The constructor leaves m_tags null when opening fails, and the
 * query methods use it unchecked, so a test must check isValid() first.
 */
#include "editortagdatabase.h"
#include "tagsystem.h"

#include <QSqlQuery>
#include <QSqlRecord>

EditorTagDatabase::EditorTagDatabase()
{
    // SQLite creates a missing file but not a missing folder, so this comes before the connection.
    m_app.mkpath(QStringLiteral("database"));
    TagSystem *tags = TagSystem::instance(QString());
    if (tags && tags->createDatabaseConnection(QStringLiteral("tags")))
        m_tags = tags;
}

EditorTagDatabase::~EditorTagDatabase()
{
    // Runs before the members are destroyed, while m_app still exists.
    TagSystem::drop();
}

QStringList EditorTagDatabase::row(const QString &name) const
{
    QSqlQuery query(m_tags->database());
    query.prepare(QStringLiteral("select name, access, connector_id, data_type, address, scan_time, scale, addition,"
                                 " default_value, user_log, user_log_comment from custom_tag_table where name = ?"));
    query.addBindValue(name);
    if (!query.exec() || !query.next())
        return {};
    QStringList values;
    for (int i = 0; i < query.record().count(); ++i)
        values << query.value(i).toString();
    // A second match makes the name ambiguous and discards the row already read.
    return query.next() ? QStringList() : values;
}

int EditorTagDatabase::count(const QString &name) const
{
    QSqlQuery query(m_tags->database());
    query.prepare(QStringLiteral("select count(*) from custom_tag_table where name = ?"));
    query.addBindValue(name);
    // A failed query gives -1, which keeps it apart from 0 for no such tag.
    return query.exec() && query.next() ? query.value(0).toInt() : -1;
}

bool EditorTagDatabase::exec(const QString &statement) const
{
    QSqlQuery query(m_tags->database());
    return query.exec(statement);
}
