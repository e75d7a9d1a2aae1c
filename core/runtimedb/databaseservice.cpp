#include "databaseservice.h"

#include "localdatabasefileservice.h"
#include "sqlstatementbuilder.h"
#include "tablecontrol.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QtDebug>

namespace {

const QString AlarmHistoryTable = QStringLiteral("alarmhistory");
const QString ScheduleTable = QStringLiteral("schedule_item");
const QString BackupFolder = QStringLiteral("ZQBackup");

// The tables each database file gets when it is opened, in creation order.
const QHash<QString, QStringList> &createStatements()
{
    static const QHash<QString, QStringList> statements = {
        {QStringLiteral("schedule"),
         {QStringLiteral("CREATE TABLE schedule_item (id INTEGER PRIMARY KEY,name CLOB,description TEXT, "
                         "period_min INTEGER, starttime CLOB, endtime CLOB, weekstartday INTEGER, "
                         "weekendday INTEGER,weekstarttime CLOB, weekendtime CLOB, triggerKAction INTEGER, "
                         "releaseKAction INTEGER, cyclicKAction INTEGER, state INTEGER, cycliccount INTEGER)")}},
        {QStringLiteral("audittrail"),
         {QStringLiteral("CREATE TABLE audittrail_log (id INTEGER PRIMARY KEY,userid CLOB,service CLOB,"
                         "message TEXT,description TEXT,timestamp CLOB)")}},
        {QStringLiteral("security_user"),
         {QStringLiteral("CREATE TABLE config (security_field CLOB, value CLOB,decs TEXT);"),
          QStringLiteral("CREATE TABLE groups (groupid INTEGER PRIMARY KEY,groupname CLOB,description TEXT);"),
          // Created here only: the security service owns the rows.
          QStringLiteral("CREATE TABLE users (userid CLOB PRIMARY KEY, password CLOB, groupid CLOB);")}},
        {QStringLiteral("recipe"),
         {QStringLiteral("CREATE TABLE recipe (recipeID INTEGER,recipeIDName TEXT,recipeTableName TEXT);")}},
    };
    return statements;
}

QString createAlarmHistoryStatement()
{
    return QStringLiteral("CREATE TABLE %1 (name CHAR, desc CHAR, datetime CHAR, info CHAR);").arg(AlarmHistoryTable);
}

// The connection `name` on the file `path`; an existing connection of
// that name is reused rather than replaced under its other users.
QSqlDatabase sqliteConnection(const QString &name, const QString &path)
{
    QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                   : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    return db;
}

QList<QPair<QString, QVariant>> bindingsOf(const QMap<QString, QVariant> &columns)
{
    QList<QPair<QString, QVariant>> bindings;
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        bindings.append(qMakePair(it.key(), it.value()));
    return bindings;
}

TableSchema scheduleSchema()
{
    TableSchema schema;
    schema.Add(QStringLiteral("id"), false, DisplayNumber);
    schema.Add(QStringLiteral("name"), true, DisplayText);
    schema.Add(QStringLiteral("description"), true, DisplayText);
    schema.Add(QStringLiteral("period_min"), true, DisplayNumber);
    schema.Add(QStringLiteral("starttime"), true, DisplayDateTime);
    schema.Add(QStringLiteral("endtime"), true, DisplayDateTime);
    schema.Add(QStringLiteral("weekstartday"), true, DisplayNumber);
    schema.Add(QStringLiteral("weekendday"), true, DisplayNumber);
    schema.Add(QStringLiteral("weekstarttime"), true, DisplayTime);
    schema.Add(QStringLiteral("weekendtime"), true, DisplayTime);
    schema.Add(QStringLiteral("triggerKAction"), false, DisplayNumber);
    schema.Add(QStringLiteral("releaseKAction"), false, DisplayNumber);
    schema.Add(QStringLiteral("cyclicKAction"), false, DisplayNumber);
    schema.Add(QStringLiteral("state"), false, DisplayNumber);
    schema.Add(QStringLiteral("cycliccount"), false, DisplayNumber);
    return schema;
}

TableSchema alarmHistorySchema()
{
    TableSchema schema;
    schema.Add(QStringLiteral("name"), true, DisplayText);
    schema.Add(QStringLiteral("desc"), true, DisplayText);
    schema.Add(QStringLiteral("datetime"), true, DisplayDateTime);
    schema.Add(QStringLiteral("info"), true, DisplayText);
    return schema;
}

} // namespace

DatabaseService::DatabaseService(DatabaseFileService *fileService, QObject *parent)
    : QObject(parent)
    , m_fileService(fileService ? fileService : new LocalDatabaseFileService(QStringLiteral("/media"), this))
{
    connect(m_fileService, &DatabaseFileService::copyFinished, this, &DatabaseService::onCopyFinished);
}

QString DatabaseService::alarmDBFileName()
{
    return QStringLiteral("alarmdatabase");
}

QString DatabaseService::scheduleDBFileName()
{
    return QStringLiteral("schedule");
}

QString DatabaseService::recipeDBFileName()
{
    return QStringLiteral("recipe");
}

QString DatabaseService::auditTrailDBFileName()
{
    return QStringLiteral("audittrail");
}

QString DatabaseService::securityUsersDBFileName()
{
    return QStringLiteral("security_user");
}

void DatabaseService::clearErrorStatus()
{
    errorStatus = false;
    errorText = QString();
}

void DatabaseService::databaseInvalidError(QSqlDatabase &db)
{
    errorStatus = true;
    errorText = tr("%1 is invalid!").arg(db.databaseName());
}

void DatabaseService::queryExecuteError(const QString &text)
{
    errorStatus = true;
    errorText = text;
}

bool DatabaseService::createDatabaseConnection(const QString &name)
{
    clearErrorStatus();
    if (!isBareFileName(name))
        return false;
    const QString path = QDir(m_fileService->databaseDirectory()).absoluteFilePath(name);
    QSqlDatabase db = sqliteConnection(name, path);
    if (!db.open()) {
        errorStatus = true;
        errorText = QStringLiteral("Can't open ") + name + QStringLiteral(" database %1").arg(path);
        return false;
    }
    // Only the schedule file is tested for its table; the CREATE statements
    // of the others fail harmlessly once their tables exist.
    if (!db.tables().contains(ScheduleTable))
        createDataTable(db, name);
    return true;
}

bool DatabaseService::openNamedDatabase(const QString &name)
{
    if (QSqlDatabase::database(name, true).isOpen())
        return true;
    return createDatabaseConnection(name);
}

bool DatabaseService::setScheduleDatabase()
{
    return openNamedDatabase(scheduleDBFileName());
}

bool DatabaseService::setRecipeDatabase()
{
    return openNamedDatabase(recipeDBFileName());
}

bool DatabaseService::setAuditTrailDatabase()
{
    return openNamedDatabase(auditTrailDBFileName());
}

bool DatabaseService::setSecurityUsersDatabase()
{
    return openNamedDatabase(securityUsersDBFileName());
}

bool DatabaseService::createDataTable(QSqlDatabase &db, const QString &name)
{
    const auto statements = createStatements().find(name);
    if (statements == createStatements().cend())
        return false;
    QSqlQuery query(db);
    for (const QString &statement : *statements) {
        if (!query.exec(statement))
            return false;
    }
    return true;
}

bool DatabaseService::createAlarmConnection()
{
    clearErrorStatus();
    const QString path = QDir(m_fileService->databaseDirectory()).absoluteFilePath(alarmDBFileName());
    const bool existed = QFileInfo(path).isFile();
    qDebug().noquote() << QStringLiteral("database file name ") + path;

    m_alarmDatabase = sqliteConnection(alarmDBFileName(), path);
    if (!m_alarmDatabase.open()) {
        errorStatus = true;
        errorText = QStringLiteral("Can't open alarm database %1").arg(path);
        return false;
    }
    if (!existed) {
        QSqlQuery query(m_alarmDatabase);
        if (!query.exec(createAlarmHistoryStatement())) {
            errorStatus = true;
            errorText = QStringLiteral("Can't creat alarm history table ");
            return false;
        }
    }
    return true;
}

QSqlDatabase *DatabaseService::getAlarmDatabase()
{
    if (!m_alarmDatabase.isOpen())
        createAlarmConnection();
    return &m_alarmDatabase;
}

bool DatabaseService::acceptsNames(const QString &table, const QStringList &columns)
{
    for (const QString &name : QStringList(table) + columns) {
        if (!SqlStatementBuilder::isValidIdentifier(name)) {
            errorStatus = true;
            errorText = tr("Invalid table or column name \"%1\".").arg(name);
            return false;
        }
    }
    return true;
}

bool DatabaseService::isBareFileName(const QString &name)
{
    const bool bare = !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
                      && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
    if (!bare) {
        errorStatus = true;
        errorText = tr("Invalid database name \"%1\".").arg(name);
    }
    return bare;
}

bool DatabaseService::execute(QSqlDatabase &db, const QString &statement,
                              const QList<QPair<QString, QVariant>> &bindings)
{
    // An invalid connection is recorded, but the statement still runs so
    // that the driver's own error ends up in errorText.
    if (!db.isValid())
        databaseInvalidError(db);
    QSqlQuery query(db);
    query.prepare(statement);
    for (const auto &binding : bindings)
        query.bindValue(QLatin1Char(':') + binding.first, binding.second, QSql::In);
    if (!query.exec()) {
        queryExecuteError(query.lastError().text());
        return false;
    }
    return true;
}

bool DatabaseService::insert(QSqlDatabase &db, const QString &table, const QMap<QString, QVariant> &values)
{
    clearErrorStatus();
    if (!acceptsNames(table, values.keys()))
        return false;
    return execute(db, SqlStatementBuilder::insertText(table, values.keys()), bindingsOf(values));
}

bool DatabaseService::update(QSqlDatabase &db, const QString &table, const QMap<QString, QVariant> &values,
                             const QMap<QString, QVariant> &keys)
{
    clearErrorStatus();
    if (!acceptsNames(table, values.keys() + keys.keys()))
        return false;
    return execute(db, SqlStatementBuilder::updateText(table, values.keys(), keys.keys()),
                   bindingsOf(values) + bindingsOf(keys));
}

bool DatabaseService::deleteFrom(QSqlDatabase &db, const QString &table, const QMap<QString, QVariant> &keys)
{
    clearErrorStatus();
    if (!acceptsNames(table, keys.keys()))
        return false;
    return execute(db, SqlStatementBuilder::deleteText(table, keys.keys()), bindingsOf(keys));
}

bool DatabaseService::deleteAll(QSqlDatabase &db, const QString &table)
{
    if (!acceptsNames(table, QStringList()))
        return false;
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("delete from %1").arg(table))) {
        queryExecuteError(query.lastError().text());
        return false;
    }
    return true;
}

bool DatabaseService::clearTable(QSqlDatabase &db, const QString &table)
{
    clearErrorStatus();
    if (!db.isValid()) {
        databaseInvalidError(db);
        return false;
    }
    if (!acceptsNames(table, QStringList()))
        return false;
    QSqlQuery query(db);
    query.prepare(QStringLiteral("DELETE FROM %1").arg(table));
    return query.exec();
}

bool DatabaseService::insertAlarmHistory(const QMap<QString, QVariant> &values)
{
    return insert(*getAlarmDatabase(), AlarmHistoryTable, values);
}

bool DatabaseService::backupDatabase(const QString &name)
{
    clearErrorStatus();
    if (!isBareFileName(name))
        return false;
    const QString databaseDirectory = m_fileService->databaseDirectory();
    // With a stored backup path the file service gives that path back, so
    // the copy lands beside the original under a numbered name.
    m_fileService->setBackupStoragePath(databaseDirectory);
    const QString backupDirectory = m_fileService->backupStoragePath(BackupFolder);

    const QString source = QDir(databaseDirectory).absoluteFilePath(name);
    const QString target = QDir(backupDirectory).absoluteFilePath(name);
    QString id;
    const bool queued = m_fileService->copyFile(source, target, id);
    if (queued) {
        m_pendingBackups.append(qMakePair(id, name));
    } else {
        errorStatus = true;
        errorText = tr("Error: Copying File incomplete!");
    }
    return queued;
}

bool DatabaseService::backupAlarmDatabase()
{
    return backupDatabase(alarmDBFileName());
}

void DatabaseService::onCopyFinished(const QString &id, const QString &target, bool ok, const QString &errorText)
{
    // Ids are request times and may repeat; copies finish in request order.
    for (int i = 0; i < m_pendingBackups.count(); ++i) {
        if (m_pendingBackups.at(i).first != id)
            continue;
        const QString name = m_pendingBackups.takeAt(i).second;
        if (!ok)
            qWarning().noquote() << "Backup of database" << name << "failed:" << errorText;
        emit backupFinished(name, target, ok, errorText);
        return;
    }
}

TableControl *DatabaseService::scheduleConfigTable()
{
    setScheduleDatabase();
    QSqlDatabase db = QSqlDatabase::database(scheduleDBFileName(), false);
    auto *viewer = new TableControl(scheduleSchema(), db);
    viewer->initModelByTable(ScheduleTable);
    return viewer;
}

TableControl *DatabaseService::alarmHistroyTable()
{
    auto *viewer = new TableControl(alarmHistorySchema(), *getAlarmDatabase());
    viewer->initModelByTable(AlarmHistoryTable);
    return viewer;
}
