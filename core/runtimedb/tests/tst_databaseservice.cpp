/*
 * Runs DatabaseService against real SQLite files in a temporary application folder and checks the
 * files and tables it creates, the statements it runs from column maps, and the errors it leaves
 * in errorStatus and errorText. Tests of the service's own databases open them through the service
 * and then look the connection up in Qt under the file name. Tests of insert, update and delete
 * hand the service a separate scratch connection holding a single table t. The fixture prepares
 * the folder before a test body constructs its service, and rows() or tableStatements() then read
 * the result back without going through the service.
 */
#include "databaseservice.h"

#include "messagecapture.h"
#include "recordingfileservice.h"
#include "sqlconnections.h"
#include "tempappdir.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Columns = QMap<QString, QVariant>;

// A call the service must refuse, by what it tries.
struct RefusedCall
{
    const char *name;
    // Deferred so that the loop can set up and check state around the call. The lambdas capture
    // the test's service and connection by reference, so a case must not outlive them.
    std::function<bool()> call;
};

// The CREATE statements SQLite keeps for the tables of a connection.
QMap<QString, QString> tableStatements(QSqlDatabase &db)
{
    QMap<QString, QString> statements;
    QSqlQuery query(db);
    // The type filter leaves out indexes, such as the automatic one SQLite adds for the
    // non-integer primary key of the users table.
    query.exec(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table'"));
    while (query.next())
        statements.insert(query.value(0).toString(), query.value(1).toString());
    return statements;
}

// Returns the result rows in query order, each as a list of column values. A select that can yield
// several rows needs an ORDER BY if the comparison is to be stable.
QList<QVariantList> rows(QSqlDatabase &db, const QString &select)
{
    QList<QVariantList> result;
    QSqlQuery query(db);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns one. A failed query therefore marks the test as failed and yields an
    // empty list.
    EXPECT_TRUE(query.exec(select)) << qPrintable(select);
    while (query.next()) {
        QVariantList row;
        for (int i = 0; i < query.record().count(); ++i)
            row.append(query.value(i));
        result.append(row);
    }
    return result;
}

class DatabaseServiceTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so no test works on a folder that
    // could not be created.
    void SetUp() override
    {
        ASSERT_TRUE(m_app.isValid());
        // Made up front so that a test can place a file there before any service exists, as
        // ExistingAlarmFileIsNotGivenATable does.
        m_databaseDirectory = m_app.mkpath(QStringLiteral("database"));
    }

    // A scratch table on a connection of its own.
    QSqlDatabase scratch()
    {
        // Call this once per test: a second call would meet the same file, and its CREATE TABLE
        // would fail because t exists. Columns left out of an insert are NULL, as none has a
        // default.
        QSqlDatabase db = openSqlite(QStringLiteral("scratch"), m_app.filePath(QStringLiteral("scratch.db")));
        EXPECT_TRUE(db.isOpen());
        QSqlQuery query(db);
        EXPECT_TRUE(query.exec(QStringLiteral("CREATE TABLE t (id INTEGER, a TEXT, b TEXT)")));
        return db;
    }

    // Members are destroyed in reverse order, so this one goes last, after the temporary folder.
    SqlConnections m_connections;
    TempAppDir m_app;
    QString m_databaseDirectory;
};

} // namespace

// The other tests use these same strings both as file names in the database folder and as Qt
// connection names, so a changed name affects both lookups.
TEST_F(DatabaseServiceTest, FileNames)
{
    EXPECT_EQ(DatabaseService::alarmDBFileName(), QStringLiteral("alarmdatabase"));
    EXPECT_EQ(DatabaseService::scheduleDBFileName(), QStringLiteral("schedule"));
    EXPECT_EQ(DatabaseService::recipeDBFileName(), QStringLiteral("recipe"));
    EXPECT_EQ(DatabaseService::auditTrailDBFileName(), QStringLiteral("audittrail"));
    EXPECT_EQ(DatabaseService::securityUsersDBFileName(), QStringLiteral("security_user"));
}

TEST_F(DatabaseServiceTest, OpeningCreatesTheTablesOfEachFile)
{
    DatabaseService service;
    const struct
    {
        const char *name;
        // A member pointer lets one loop run all four openers on the same service.
        bool (DatabaseService::*open)();
        // Table name to the complete CREATE text, which must list every table in the file: an
        // extra table fails the comparison just as a missing one does.
        QMap<QString, QString> tables;
    } cases[] = {
        {"schedule", &DatabaseService::setScheduleDatabase,
         {{"schedule_item",
           "CREATE TABLE schedule_item (id INTEGER PRIMARY KEY,name CLOB,description TEXT, period_min INTEGER, "
           "starttime CLOB, endtime CLOB, weekstartday INTEGER, weekendday INTEGER,weekstarttime CLOB, "
           "weekendtime CLOB, triggerKAction INTEGER, releaseKAction INTEGER, cyclicKAction INTEGER, "
           "state INTEGER, cycliccount INTEGER)"}}},
        {"recipe", &DatabaseService::setRecipeDatabase,
         {{"recipe", "CREATE TABLE recipe (recipeID INTEGER,recipeIDName TEXT,recipeTableName TEXT)"}}},
        {"audittrail", &DatabaseService::setAuditTrailDatabase,
         {{"audittrail_log", "CREATE TABLE audittrail_log (id INTEGER PRIMARY KEY,userid CLOB,service CLOB,"
                             "message TEXT,description TEXT,timestamp CLOB)"}}},
        {"security_user", &DatabaseService::setSecurityUsersDatabase,
         {{"config", "CREATE TABLE config (security_field CLOB, value CLOB,decs TEXT)"},
          {"groups", "CREATE TABLE groups (groupid INTEGER PRIMARY KEY,groupname CLOB,description TEXT)"},
          {"users", "CREATE TABLE users (userid CLOB PRIMARY KEY, password CLOB, groupid CLOB)"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE((service.*c.open)());
        EXPECT_FALSE(service.errorStatus);
        EXPECT_TRUE(QFileInfo(QDir(m_databaseDirectory).filePath(QLatin1String(c.name))).isFile());
        // The false argument asks Qt only to look the connection up. With the default of true Qt
        // would try to open it, and isOpen() below would no longer show what the service did.
        QSqlDatabase db = QSqlDatabase::database(QLatin1String(c.name), false);
        EXPECT_TRUE(db.isOpen());
        // SQLite keeps the column list as it was written, so spacing and letter case inside the
        // parentheses are part of the expectation.
        EXPECT_EQ(tableStatements(db), c.tables);
        EXPECT_TRUE((service.*c.open)()) << "an open connection is reused";
    }
}

TEST_F(DatabaseServiceTest, ReopeningInANewProcessKeepsTheRows)
{
    {
        DatabaseService service;
        ASSERT_TRUE(service.setSecurityUsersDatabase());
        QSqlDatabase db = QSqlDatabase::database(QStringLiteral("security_user"), false);
        ASSERT_TRUE(service.insert(db, QStringLiteral("groups"), {{"groupid", 1}, {"groupname", "operators"}}));
        // Copies of a QSqlDatabase share one connection, so this closes the service's connection
        // too and the second service has to open the file again.
        db.close();
    }
    // A fresh service on the same file: the CREATE statements run again and fail.
    DatabaseService service;
    // A failed CREATE does not count as a failed open. Otherwise each start on existing files
    // would report an error.
    EXPECT_TRUE(service.createDatabaseConnection(QStringLiteral("security_user")));
    EXPECT_FALSE(service.errorStatus);
    QSqlDatabase db = QSqlDatabase::database(QStringLiteral("security_user"), false);
    EXPECT_EQ(rows(db, QStringLiteral("SELECT groupid, groupname FROM groups")),
              (QList<QVariantList>{{1, QStringLiteral("operators")}}));
    // False covers both a file whose tables exist already and a name such as "other", so the
    // result alone does not tell the two apart.
    EXPECT_EQ(service.createDataTable(db, QStringLiteral("security_user")), false);
    EXPECT_EQ(service.createDataTable(db, QStringLiteral("other")), false);
}

// The history table comes only with the alarm-specific calls. The general createDatabaseConnection
// opens the same file but leaves it without tables.
TEST_F(DatabaseServiceTest, AlarmFileOpenedAsPlainDatabaseGetsNoTable)
{
    DatabaseService service;
    EXPECT_TRUE(service.createDatabaseConnection(QStringLiteral("alarmdatabase")));
    QSqlDatabase db = QSqlDatabase::database(QStringLiteral("alarmdatabase"), false);
    EXPECT_TRUE(db.tables().isEmpty());
}

TEST_F(DatabaseServiceTest, AlarmDatabaseCreatesItsHistoryTableOnANewFile)
{
    // Installed before the service opens anything, so the line with the file name is captured.
    MessageCapture capture;
    DatabaseService service;
    // The first call opens the connection by itself; no create call is needed before it. Later
    // calls return the same pointer.
    QSqlDatabase *db = service.getAlarmDatabase();
    ASSERT_TRUE(db->isOpen());
    EXPECT_EQ(db->connectionName(), QStringLiteral("alarmdatabase"));
    EXPECT_EQ(tableStatements(*db), (QMap<QString, QString>{
                                        {"alarmhistory", "CREATE TABLE alarmhistory (name CHAR, desc CHAR, "
                                                         "datetime CHAR, info CHAR)"}}));
    const QString path = QDir(m_databaseDirectory).absoluteFilePath(QStringLiteral("alarmdatabase"));
    EXPECT_TRUE(capture.lines().contains(QStringLiteral("database file name ") + path));
    EXPECT_EQ(service.getAlarmDatabase(), db) << "the held connection";

    // The apostrophe in "it's hot" would end a quoted SQL literal, so reading it back intact shows
    // that the value was not pasted into the statement.
    const Columns alarm = {{"name", "Overheat"}, {"desc", "Oven 2"}, {"datetime", "2024-05-01 10:00:00"},
                           {"info", "it's hot"}};
    ASSERT_TRUE(service.insertAlarmHistory(alarm));

    // Read back with the sqlite3 program, independent of Qt.
    const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    // Placed after the insert, so the checks above still run on a machine without the program;
    // only the outside read is skipped.
    if (sqlite3.isEmpty())
        GTEST_SKIP() << "sqlite3 not installed";
    QProcess process;
    // The arguments go to the program as a list without a shell, so the spaces and the semicolon
    // in the query need no quoting. A second process sees the row only if the insert was
    // committed.
    process.start(sqlite3, {path, QStringLiteral("SELECT name, desc, datetime, info FROM alarmhistory;")});
    ASSERT_TRUE(process.waitForFinished(10000));
    // By default sqlite3 separates columns with a bar and ends each row with a newline.
    EXPECT_EQ(process.readAllStandardOutput(), QByteArray("Overheat|Oven 2|2024-05-01 10:00:00|it's hot\n"));
}

TEST_F(DatabaseServiceTest, ExistingAlarmFileIsNotGivenATable)
{
    {
        QSqlDatabase db =
            openSqlite(QStringLiteral("seed"), QDir(m_databaseDirectory).filePath(QStringLiteral("alarmdatabase")));
        ASSERT_TRUE(db.isOpen());
        // A table of another name makes this a used database file, and one that can be told apart
        // from what the service would create.
        QSqlQuery(db).exec(QStringLiteral("CREATE TABLE other (x)"));
        db.close();
    }
    // Qt wants no QSqlDatabase handle alive when its connection is removed, hence the inner block
    // that ends db first.
    QSqlDatabase::removeDatabase(QStringLiteral("seed"));
    DatabaseService service;
    ASSERT_TRUE(service.createAlarmConnection());
    // Only the seeded table is present: alarmhistory is created along with a new file and is not
    // added to one that already exists.
    EXPECT_EQ(service.getAlarmDatabase()->tables(), QStringList{"other"});
}

TEST_F(DatabaseServiceTest, UnopenableFilesAreReported)
{
    // SQLite creates a missing file but not a missing folder, so each open below fails. Declared
    // before the service, which receives a pointer to it, so that it is destroyed after the
    // service.
    RecordingFileService files(QStringLiteral("/nonexistent-hmi-folder/database"));
    DatabaseService service(&files);

    EXPECT_FALSE(service.createAlarmConnection());
    EXPECT_TRUE(service.errorStatus);
    EXPECT_EQ(service.errorText,
              QStringLiteral("Can't open alarm database /nonexistent-hmi-folder/database/alarmdatabase"));

    EXPECT_FALSE(service.setScheduleDatabase());
    EXPECT_EQ(service.errorText, QStringLiteral("Can't open schedule database /nonexistent-hmi-folder/database/schedule"));

    // The pointer is valid even when the file cannot be opened, so callers have to check isOpen()
    // and not just for null.
    QSqlDatabase *alarm = service.getAlarmDatabase();
    EXPECT_FALSE(alarm->isOpen());
    EXPECT_FALSE(service.insertAlarmHistory({{"name", "x"}}));
    EXPECT_TRUE(service.errorStatus);
    EXPECT_FALSE(service.errorText.isEmpty());
    // The failed insert replaces the "Can't open" text of the earlier calls, so errorText
    // describes the latest failure.
    EXPECT_FALSE(service.errorText.startsWith(QStringLiteral("Can't open"))) << "the driver's own error";
}

TEST_F(DatabaseServiceTest, DatabaseNamesMustBeBareFileNames)
{
    DatabaseService service;
    // Covers a relative step upwards, an absolute path, the parent folder itself, a backslash (the
    // literal reads a\b) and a null name.
    for (const QString &name : {QStringLiteral("../escape"), QStringLiteral("/tmp/x"), QStringLiteral(".."),
                                QStringLiteral("a\\b"), QString()}) {
        SCOPED_TRACE(qPrintable(name));
        EXPECT_FALSE(service.createDatabaseConnection(name));
        EXPECT_TRUE(service.errorStatus);
        // The refusal comes before a connection is registered with Qt, so a bad name leaves
        // nothing behind to remove.
        EXPECT_FALSE(QSqlDatabase::contains(name));
    }
    // Seen from the database folder, "../escape" would land directly in the application folder, so
    // that is where a stray file would appear.
    EXPECT_FALSE(QFileInfo::exists(m_app.filePath(QStringLiteral("escape"))));
}

TEST_F(DatabaseServiceTest, InsertUpdateAndDeleteBindEveryValue)
{
    QSqlDatabase db = scratch();
    DatabaseService service;
    // Pasted between quotes, this text would close both the literal and the value list. Bound as a
    // parameter it is just a string.
    const QString hostile = QStringLiteral("x'); DROP TABLE t; --");

    ASSERT_TRUE(service.insert(db, "t", {{"id", 1}, {"a", hostile}, {"b", "one"}}));
    ASSERT_TRUE(service.insert(db, "t", {{"id", 2}, {"a", "keep"}, {"b", "two"}}));
    EXPECT_EQ(rows(db, "SELECT id, a, b FROM t ORDER BY id"),
              (QList<QVariantList>{{1, hostile, "one"}, {2, "keep", "two"}}));

    // The key columns are joined with AND, so both must match. Row 1 goes from "one" to "changed"
    // and row 2 keeps "two". The odd string is now bound in the WHERE part as well.
    ASSERT_TRUE(service.update(db, "t", {{"b", "changed"}}, {{"id", 1}, {"a", hostile}}));
    EXPECT_EQ(rows(db, "SELECT b FROM t ORDER BY id"), (QList<QVariantList>{{"changed"}, {"two"}}));

    ASSERT_TRUE(service.deleteFrom(db, "t", {{"id", 2}}));
    EXPECT_EQ(rows(db, "SELECT id FROM t"), (QList<QVariantList>{{1}}));
    EXPECT_FALSE(service.errorStatus);
}

// Placeholders are named after their columns, so a column in both maps has one placeholder for two
// values, and the key is bound last. A column can therefore not be changed by a call that also
// uses it as key.
TEST_F(DatabaseServiceTest, ColumnInBothMapsTakesTheKeyValue)
{
    QSqlDatabase db = scratch();
    DatabaseService service;
    ASSERT_TRUE(service.insert(db, "t", {{"id", 1}, {"a", "old"}}));
    ASSERT_TRUE(service.insert(db, "t", {{"id", 2}, {"a", "new"}}));
    // SET a = :a WHERE a = :a with :a bound last to "old": nothing changes.
    ASSERT_TRUE(service.update(db, "t", {{"a", "new"}}, {{"a", "old"}}));
    EXPECT_EQ(rows(db, "SELECT a FROM t ORDER BY id"), (QList<QVariantList>{{"old"}, {"new"}}));
}

TEST_F(DatabaseServiceTest, EmptyMapsFailWithTheDriverError)
{
    QSqlDatabase db = scratch();
    DatabaseService service;
    ASSERT_TRUE(service.insert(db, "t", {{"id", 1}}));

    // With no columns the statement text is incomplete, for instance a DELETE that stops after
    // WHERE. SQLite rejects it, so an empty key map does not turn into "delete every row".
    const RefusedCall cases[] = {
        {"delete without keys", [&] { return service.deleteFrom(db, "t", {}); }},
        {"insert without values", [&] { return service.insert(db, "t", {}); }},
        {"update without values", [&] { return service.update(db, "t", {}, {{"id", 1}}); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.call());
        EXPECT_TRUE(service.errorStatus);
        EXPECT_FALSE(service.errorText.isEmpty());
        EXPECT_EQ(rows(db, "SELECT count(*) FROM t"), (QList<QVariantList>{{1}}));
    }
}

// Table and column names cannot be bound as values, so they go into the statement text and have to
// be checked first.
TEST_F(DatabaseServiceTest, NamesThatAreNotIdentifiersAreRefused)
{
    QSqlDatabase db = scratch();
    DatabaseService service;
    ASSERT_TRUE(service.insert(db, "t", {{"id", 1}}));

    // The names are chosen so that they would alter the statement. For example "id = id OR id" as
    // key would start the condition with id = id, which holds for each row with an id, and the
    // delete would hit them all.
    const RefusedCall cases[] = {
        {"insert table", [&] { return service.insert(db, "t (id) VALUES (9); DROP TABLE t; --", {{"id", 2}}); }},
        {"insert column", [&] { return service.insert(db, "t", {{"id) VALUES (9); --", 2}}); }},
        {"update value column", [&] { return service.update(db, "t", {{"a = 'x', id", 5}}, {{"id", 1}}); }},
        {"update key column", [&] { return service.update(db, "t", {{"a", "x"}}, {{"1 OR 1", 1}}); }},
        {"delete key column", [&] { return service.deleteFrom(db, "t", {{"id = id OR id", 1}}); }},
        {"delete empty column", [&] { return service.deleteFrom(db, "t", {{"", 1}}); }},
        {"delete all", [&] { return service.deleteAll(db, "t WHERE 1; DROP TABLE t"); }},
        {"clear table", [&] { return service.clearTable(db, "t; DROP TABLE t"); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Without the reset, the error of one case would still be set in the next and hide a call
        // that failed to report its own.
        service.clearErrorStatus();
        EXPECT_FALSE(c.call());
        EXPECT_TRUE(service.errorStatus);
        // This prefix shows that the name check stopped the call, rather than SQLite rejecting the
        // finished statement.
        EXPECT_TRUE(service.errorText.startsWith(QStringLiteral("Invalid table or column name")));
        EXPECT_EQ(rows(db, "SELECT id FROM t"), (QList<QVariantList>{{1}}));
    }
}

TEST_F(DatabaseServiceTest, DeleteAllAndClearTable)
{
    QSqlDatabase db = scratch();
    DatabaseService service;
    ASSERT_TRUE(service.insert(db, "t", {{"id", 1}}));
    ASSERT_TRUE(service.insert(db, "t", {{"id", 2}}));

    // Fails on purpose, to leave an error behind for the deleteAll check below.
    EXPECT_FALSE(service.deleteFrom(db, "t", {}));
    ASSERT_TRUE(service.errorStatus);
    // deleteAll keeps the error state of the call before.
    EXPECT_TRUE(service.deleteAll(db, "t"));
    EXPECT_TRUE(service.errorStatus);
    EXPECT_EQ(rows(db, "SELECT count(*) FROM t"), (QList<QVariantList>{{0}}));
    // On failure deleteAll does write errorText, here with a driver message that names the table.
    EXPECT_FALSE(service.deleteAll(db, "missing"));
    EXPECT_TRUE(service.errorText.contains(QStringLiteral("missing")));

    ASSERT_TRUE(service.insert(db, "t", {{"id", 3}}));
    EXPECT_TRUE(service.clearTable(db, "t"));
    EXPECT_EQ(rows(db, "SELECT count(*) FROM t"), (QList<QVariantList>{{0}}));
    EXPECT_FALSE(service.clearTable(db, "missing"));
    // errorStatus was true after deleteAll, so it has been reset since. A caller learns of the
    // missing table only from the return value of clearTable.
    EXPECT_FALSE(service.errorStatus) << "clearTable records no statement error";

    // A default-constructed QSqlDatabase has no driver and is invalid, which clearTable reports
    // itself, unlike a failing statement.
    QSqlDatabase invalid;
    EXPECT_FALSE(service.clearTable(invalid, "t"));
    EXPECT_TRUE(service.errorStatus);
    EXPECT_EQ(service.errorText, QStringLiteral(" is invalid!"));
}

TEST_F(DatabaseServiceTest, InvalidConnectionEndsWithTheDriverError)
{
    DatabaseService service;
    QSqlDatabase invalid;
    EXPECT_FALSE(service.insert(invalid, "t", {{"id", 1}}));
    EXPECT_TRUE(service.errorStatus);
    EXPECT_FALSE(service.errorText.isEmpty());
    // The same kind of connection gives another text here than with clearTable, so callers should
    // rely on errorStatus and not compare texts.
    EXPECT_NE(service.errorText, QStringLiteral(" is invalid!"));
}

TEST_F(DatabaseServiceTest, PasswordsNeverReachTheLogOrTheErrorText)
{
    const QString password = QStringLiteral("s3cr3t-Pa55");
    // Starts before the service so that messages from opening the database are searched as well.
    MessageCapture capture;
    DatabaseService service;
    ASSERT_TRUE(service.setSecurityUsersDatabase());
    QSqlDatabase db = QSqlDatabase::database(QStringLiteral("security_user"), false);

    ASSERT_TRUE(service.insert(db, "users", {{"userid", "admin"}, {"password", password}, {"groupid", "1"}}));
    // userid is the primary key, so the second "admin" breaks the constraint after the password
    // has been bound.
    EXPECT_FALSE(service.insert(db, "users", {{"userid", "admin"}, {"password", password}, {"groupid", "2"}}));
    // Copied at once, because the next failing call overwrites errorText.
    const QString duplicateError = service.errorText;
    // no_such_column is a well-formed identifier, so it passes the name check and fails in SQLite.
    // The next call, with a space in "pass word", fails in the name check instead.
    EXPECT_FALSE(service.update(db, "users", {{"password", password}}, {{"no_such_column", "admin"}}));
    const QString columnError = service.errorText;
    EXPECT_FALSE(service.insert(db, "users", {{"userid", "x"}, {"pass word", password}}));

    for (const QString &text : capture.lines() + QStringList{duplicateError, columnError, service.errorText})
        EXPECT_FALSE(text.contains(password)) << qPrintable(text);
    // Guards the loop above against passing merely because no error text was produced.
    EXPECT_FALSE(duplicateError.isEmpty());
}
