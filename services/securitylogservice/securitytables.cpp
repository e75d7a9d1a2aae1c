/*
 * Lays out the security tables of a project database and brings older layouts up to date.
 * createOrUpgrade notes whether the config table is there, then creates the missing tables. A new
 * config table receives the whole list of initial settings; an existing one goes through upgrade,
 * which takes the rows it lacks from that same list.
 */
#include "securitytables.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <QtDebug>

namespace SecurityTables {

namespace {

// Filled by position from the braces in initialSettings, so the member order matters.
struct Setting
{
    QString field;
    QVariant value;
    QString description;
};

// The rows a new config table receives, in this order.
const QList<Setting> &initialSettings()
{
    static const QList<Setting> settings = {
        {MinutesToAutoLogout, 10, QStringLiteral("Auto logout after n miniutes without user input.")},
        {AccessDeniedNeedsLogin, QStringLiteral("true"),
         QStringLiteral("If user do not meet the permissions, will the system show the login dialog?")},
        {SecondsForLoginTimeout, 30,
         QStringLiteral("If there is a mechanism for login time out, how many seconds it will hide the login "
                        "dialog? ")},
        {ConfirmAfterAutoLogout, 0, QString()},
        {ReloginAfterConfirm, 0, QString()},
        {PasswordWithNumericPad, 0, PasswordWithNumericPadDescription},
        {SystemWords, QString(""), QString()},
    };
    return settings;
}

// The field must be in initialSettings, as running past the loop is undefined behaviour;
// UserAdministrationGroup, for one, is not in it. The reference stays valid because the list is
// static.
const Setting &initialSetting(const QString &field)
{
    for (const Setting &setting : initialSettings()) {
        if (setting.field == field)
            return setting;
    }
    Q_UNREACHABLE();
}

QStringList createStatements()
{
    return {
        QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (security_field CLOB, value CLOB, decs TEXT)").arg(ConfigTable),
        QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (id INTEGER PRIMARY KEY, groupname CLOB, description TEXT)")
            .arg(GroupsTable),
        QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (userid CLOB PRIMARY KEY, password CLOB, groupname CLOB, "
                       "hidden INTEGER DEFAULT 0)")
            .arg(UsersTable),
    };
}

// The table has no unique key on security_field, so a second call for one field would add a second
// row; upgrade asks hasSetting first.
bool insertSetting(QSqlDatabase &db, const Setting &setting)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("INSERT INTO %1 (security_field, value, decs) VALUES (?, ?, ?)").arg(ConfigTable));
    query.addBindValue(setting.field);
    query.addBindValue(setting.value);
    query.addBindValue(setting.description);
    return query.exec();
}

bool hasSetting(QSqlDatabase &db, const QString &field)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT count(*) FROM %1 WHERE security_field = ?").arg(ConfigTable));
    query.addBindValue(field);
    return query.exec() && query.next() && query.value(0).toInt() > 0;
}

// count() yields a row even when there are no users, so an empty table still answers true. Without
// the column the statement itself fails, which gives false.
bool usersHaveHiddenColumn(QSqlDatabase &db)
{
    QSqlQuery query(db);
    return query.exec(QStringLiteral("SELECT count(hidden) FROM %1").arg(UsersTable)) && query.next();
}

bool createTables(QSqlDatabase &db)
{
    QSqlQuery query(db);
    for (const QString &statement : createStatements()) {
        if (!query.exec(statement))
            return false;
    }
    return true;
}

void upgrade(QSqlDatabase &db)
{
    // This one key stands for the pair: if it is present, ReloginAfterConfirm is not looked for.
    if (!hasSetting(db, ConfirmAfterAutoLogout)) {
        insertSetting(db, initialSetting(ConfirmAfterAutoLogout));
        insertSetting(db, initialSetting(ReloginAfterConfirm));
    }
    if (!hasSetting(db, SystemWords))
        insertSetting(db, initialSetting(SystemWords));
    if (!usersHaveHiddenColumn(db))
        QSqlQuery(db).exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN hidden INTEGER DEFAULT 0").arg(UsersTable));
}

} // namespace

bool createOrUpgrade(QSqlDatabase db)
{
    if (!db.isOpen() || !db.isValid()) {
        qDebug() << "db is can not open or is invalid!";
        return false;
    }
    // Must be read before createTables, which would make a new database look like an existing one
    // and leave it without its initial settings.
    const bool existing = db.tables().contains(ConfigTable);
    db.transaction();
    // An older project may also lack the group or user table.
    bool ok = createTables(db);
    if (existing) {
        upgrade(db);
        ok = true;
    } else {
        for (const Setting &setting : initialSettings())
            insertSetting(db, setting);
    }
    db.commit();
    return ok;
}

} // namespace SecurityTables
