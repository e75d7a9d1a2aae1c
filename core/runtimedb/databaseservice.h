#ifndef DATABASESERVICE_H
#define DATABASESERVICE_H

#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

class DatabaseFileService;
class TableControl;

// The runtime's SQLite work: its own database files (alarm history,
// schedule, recipe, audit trail, security users), generic insert, update
// and delete on any connection with bound values, backups of the files
// and two ready table viewers.
//
// Everything runs in the calling thread; a connection is used only in
// the thread that opened it. After a failed call, errorStatus is true and
// errorText tells why. Table and column names are written into statements,
// so only plain identifiers are accepted; values are always bound and are
// never logged, since some tables hold passwords.
class DatabaseService : public QObject
{
    Q_OBJECT

public:
    // Uses `fileService` (not owned) for the folders and copies, or a
    // LocalDatabaseFileService of its own when none is given.
    explicit DatabaseService(DatabaseFileService *fileService = nullptr, QObject *parent = nullptr);

    static QString alarmDBFileName();
    static QString scheduleDBFileName();
    static QString recipeDBFileName();
    static QString auditTrailDBFileName();
    static QString securityUsersDBFileName();

    void clearErrorStatus();
    void databaseInvalidError(QSqlDatabase &db);
    void queryExecuteError(const QString &text);

    bool createDatabaseConnection(const QString &name);
    bool setScheduleDatabase();
    bool setRecipeDatabase();
    bool setAuditTrailDatabase();
    bool setSecurityUsersDatabase();
    bool createAlarmConnection();
    QSqlDatabase *getAlarmDatabase();
    bool createDataTable(QSqlDatabase &db, const QString &name);

    bool insert(QSqlDatabase &db, const QString &table, const QMap<QString, QVariant> &values);
    bool update(QSqlDatabase &db, const QString &table, const QMap<QString, QVariant> &values,
                const QMap<QString, QVariant> &keys);
    bool deleteFrom(QSqlDatabase &db, const QString &table, const QMap<QString, QVariant> &keys);
    bool deleteAll(QSqlDatabase &db, const QString &table);
    bool clearTable(QSqlDatabase &db, const QString &table);
    bool insertAlarmHistory(const QMap<QString, QVariant> &values);

    // True once the copy is queued; backupFinished tells how it ended.
    bool backupDatabase(const QString &name);
    bool backupAlarmDatabase();

    // New viewers without a parent; the caller owns them.
    TableControl *scheduleConfigTable();
    TableControl *alarmHistroyTable();

    QString errorText;
    bool errorStatus = false;

signals:
    // The outcome of a queued backup of the database file `name`.
    void backupFinished(const QString &name, const QString &target, bool ok, const QString &errorText);

private:
    bool openNamedDatabase(const QString &name);
    bool acceptsNames(const QString &table, const QStringList &columns);
    bool isBareFileName(const QString &name);
    bool execute(QSqlDatabase &db, const QString &statement, const QList<QPair<QString, QVariant>> &bindings);
    void onCopyFinished(const QString &id, const QString &target, bool ok, const QString &errorText);

    QSqlDatabase m_alarmDatabase;
    DatabaseFileService *m_fileService;
    // Queued backups in request order: copy id and database name.
    QList<QPair<QString, QString>> m_pendingBackups;
};

#endif // DATABASESERVICE_H
