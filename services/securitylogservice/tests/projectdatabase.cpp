/*
 * Gives a test its own database file, reached through a named Qt connection and, separately,
 * through the sqlite3 program.
 */
#include "projectdatabase.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

ProjectDatabase::ProjectDatabase(const QString &key)
    : m_key(key)
{
}

ProjectDatabase::~ProjectDatabase()
{
    // Runs before the members are destroyed, so the connection is gone when m_dir removes the
    // folder.
    QSqlDatabase::removeDatabase(m_key);
}

bool ProjectDatabase::open()
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_key);
    db.setDatabaseName(path());
    return db.open();
}

QString ProjectDatabase::sqlite(const QString &statements) const
{
    // -bail stops at the first failing statement. The expectation does not end the test, so the
    // caller still gets the output so far.
    QProcess process;
    process.start(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), path(), statements});
    const bool finished = process.waitForFinished(10000);
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    EXPECT_TRUE(finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        << "sqlite3 " << statements.toStdString() << ": " << errors.toStdString();
    if (!finished)
        process.kill();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QByteArray ProjectDatabase::fileBytes() const
{
    QFile file(path());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
