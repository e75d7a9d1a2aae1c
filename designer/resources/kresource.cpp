/*
 * Keeps texts and byte objects in one SQLite table, reached through a named Qt connection that the
 * lazily made single instance opens. The text and byte calls share two lookups and one store
 * routine, which chooses between delete, update and insert. The locale calls sit on top of the
 * text calls under an id of their own.
 */
#include "kresource.h"

#include "apppaths.h"

#include <QLocale>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QtDebug>

const QString KResource::ConnectionName = QStringLiteral("ZQEDITOR_APPLICATION_DB");
const QString KResource::TableName = QStringLiteral("ZQEDITOR_RESOURCE_TABLE");
const QString KResource::FileName = QStringLiteral("pirel.res");
const QString KResource::LocaleId = QStringLiteral("ZQEDITOR_APPLICATION_LOCALE");

KResource *KResource::m_instance = nullptr;

namespace {

QSqlDatabase database()
{
    // The false keeps this lookup from opening a closed connection; the constructor does that
    // itself.
    return QSqlDatabase::database(KResource::ConnectionName, false);
}

// Runs a statement with its values bound, never written into its text.
QSqlQuery run(const QString &statement, const QVariantList &values)
{
    QSqlQuery query(database());
    query.prepare(statement);
    // Values fill the question marks by position, so each list must follow the statement's order:
    // the UPDATE in store() takes {stored, id}, not {id, stored}.
    for (const QVariant &value : values)
        query.addBindValue(value);
    query.exec();
    return query;
}

} // namespace

KResource *KResource::getInstance()
{
    if (!m_instance)
        m_instance = new KResource;
    return m_instance;
}

void KResource::dropInstance()
{
    // The destructor closes the database first: Qt expects a connection to be out of use when it
    // is removed.
    delete m_instance;
    m_instance = nullptr;
    QSqlDatabase::removeDatabase(ConnectionName);
}

KResource::KResource()
{
    QSqlDatabase db;
    // An existing connection of this name is reused with its file, since adding one again would
    // replace it.
    if (QSqlDatabase::contains(ConnectionName)) {
        db = database();
        if (!db.isOpen())
            db.open();
    } else {
        const QString path = AppPaths::filePath(FileName);
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), ConnectionName);
        db.setDatabaseName(path);
        if (!db.open())
            qDebug().noquote() << "Create File Error:" << path;
    }
    // The id column has no unique constraint, so one row per id rests on store() looking before it
    // inserts.
    if (!db.tables().contains(TableName)) {
        QSqlQuery create(db);
        if (!create.exec(QStringLiteral("CREATE TABLE %1 (id TEXT,value BLOB)").arg(TableName)))
            qDebug() << "Create ZQEditor Resource ";
    }
}

KResource::~KResource()
{
    database().close();
}

bool KResource::hasRows(const QString &id)
{
    QSqlQuery query = run(QStringLiteral("SELECT id FROM %1 WHERE id = ?").arg(TableName), {id});
    return query.next();
}

QVariant KResource::firstValue(const QString &id)
{
    QSqlQuery query = run(QStringLiteral("SELECT value FROM %1 WHERE id = ?").arg(TableName), {id});
    return query.next() ? query.value(0) : QVariant();
}

// The common rule of setValue() and setObjectData(): removing deletes the
// rows of id, storing updates them or adds one.
bool KResource::store(const QString &id, bool remove, const QVariant &stored)
{
    if (hasRows(id)) {
        if (remove)
            run(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(TableName), {id});
        else
            run(QStringLiteral("UPDATE %1 SET value = ? WHERE id = ?").arg(TableName), {stored, id});
        return true;
    }
    if (remove)
        return false;
    run(QStringLiteral("INSERT INTO %1 (id, value) VALUES (?, ?)").arg(TableName), {id, stored});
    return true;
}

QVariant KResource::getValue(const QString &id)
{
    return firstValue(id);
}

bool KResource::setValue(const QString &id, QVariant value)
{
    return store(id, value.isNull(), value.toString());
}

QByteArray KResource::getObjectData(const QString &id)
{
    return firstValue(id).toByteArray();
}

bool KResource::setObjectData(const QString &id, QByteArray &data)
{
    return store(id, data.isNull(), data);
}

bool KResource::setObjectKey(const QString &currentId, const QString &newId)
{
    // Renaming an id to itself also gives false, since newId then has rows.
    if (!hasRows(currentId) || hasRows(newId))
        return false;
    run(QStringLiteral("UPDATE %1 SET id = ? WHERE id = ?").arg(TableName), {newId, currentId});
    return true;
}

QString KResource::applicationLocale()
{
    const QString locale = getValue(LocaleId).toString();
    return locale.isNull() ? QLocale::system().name() : locale;
}

bool KResource::setApplicationLocale(QString &locale)
{
    // The comparison is with the locale in effect. With nothing stored and a system locale of
    // en_US, passing en_US stores nothing and gives false, so the system locale still decides.
    if (locale == applicationLocale())
        return false;
    setValue(LocaleId, locale);
    return true;
}
