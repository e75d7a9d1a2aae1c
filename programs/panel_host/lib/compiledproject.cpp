/*
 * Opens one SQLite project database under three connection names and reads the system settings
 * record beside it. open checks the folder and file first, then opens the connections, then probes
 * for the expected tables; a failure after the first connection was added goes through close,
 * which removes every name noted in m_connections. The settings are read from their own file and
 * need no open database.
 */
#include "compiledproject.h"

#include "apppaths.h"
#include "kdatastream.h"
#include "kglobalpath.h"
#include "systemvariablesettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

const QString ProjectConnection = QStringLiteral("WXR");
const QString WorkerConnection = QStringLiteral("WXR_compileing");

QString projectDatabasePath()
{
    return QDir(AppPaths::applicationDir()).filePath(COMPILE_PATH + QLatin1Char('/') + DATABASE_PATH + QLatin1Char('/')
                                                     + DATABASE_PATH);
}

// Callers may pass a null `error`; the constant false lets them report and return in one
// statement.
bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

} // namespace

CompiledProject::~CompiledProject()
{
    close();
}

bool CompiledProject::open(const QString &projectKey, QString *error)
{
    const QString folder = AppPaths::applicationDir();
    if (!QFileInfo(folder).isDir())
        return fail(error, QStringLiteral("no such folder: %1").arg(folder));
    // SQLite would make an empty database in place of a missing one.
    const QString path = projectDatabasePath();
    if (!QFileInfo(path).isFile())
        return fail(error, QStringLiteral("%1 holds no compiled project (%2 is missing)")
                               .arg(folder, QDir(folder).relativeFilePath(path)));

    for (const QString &name : {projectKey, ProjectConnection, WorkerConnection}) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        // Noted before the open is tried, so that close also removes the connection whose open
        // failed.
        m_connections.append(name);
        db.setDatabaseName(path);
        if (!db.open()) {
            const QString reason = db.lastError().text();
            close();
            return fail(error, QStringLiteral("cannot open %1: %2").arg(path, reason));
        }
    }
    // SQLite opens a file without checking its content, so a file that is no database shows up
    // only at the first query. The counts themselves are not used; the queries only have to
    // succeed.
    QSqlQuery query(QSqlDatabase::database(ProjectConnection));
    for (const char *table : {"LINK", "NODE", "custom_tag_table"}) {
        if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)))) {
            const QString reason = query.lastError().text();
            query.finish();
            close();
            return fail(error, QStringLiteral("%1 is not a compiled project database: %2").arg(path, reason));
        }
    }
    return true;
}

void CompiledProject::close()
{
    for (const QString &name : qAsConst(m_connections)) {
        {
            // The inner block destroys this handle before removeDatabase, which Qt requires to
            // find no handle in use. The false keeps the lookup from opening a closed connection.
            QSqlDatabase db = QSqlDatabase::database(name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    // With the list empty, a second close, such as the destructor's after a failed open, does
    // nothing.
    m_connections.clear();
}

QString CompiledProject::systemSettingsPath()
{
    return QDir(AppPaths::filePath(COMPILE_PATH)).filePath(SYSTEM_SETTINGS_FILE);
}

bool CompiledProject::hasSystemSettings() const
{
    return QFile::exists(systemSettingsPath());
}

bool CompiledProject::readSystemSettings(SystemVariableSettings &settings, QString *error) const
{
    const QString path = systemSettingsPath();
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    KDataStream stream(&file, KDataStream::Read);
    // Read into a local first, so a damaged record leaves the caller's settings unchanged.
    SystemVariableSettings read;
    stream >> read;
    if (stream.status() != QDataStream::Ok)
        return fail(error, QStringLiteral("%1 is damaged").arg(path));
    settings = read;
    return true;
}

QString CompiledProject::databasePath()
{
    return projectDatabasePath();
}
