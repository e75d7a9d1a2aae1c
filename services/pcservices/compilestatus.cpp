#include "compilestatus.h"

#include "kdatastream.h"

#include <QDebug>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

CompileStatus::CompileStatus(const QString &name, QObject *parent)
    : QObject(parent)
    , m_name(name)
{
}

CompileStatus::CompileStatus(const CompileStatus &other)
    : QObject(nullptr)
{
    copy(other);
}

CompileStatus &CompileStatus::operator=(const CompileStatus &other)
{
    copy(other);
    return *this;
}

void CompileStatus::copy(const CompileStatus &other)
{
    m_compiled = other.m_compiled;
    m_name = other.m_name;
}

void CompileStatus::streamExport(KDataStream &stream) const
{
    stream << false << m_compiled;
}

void CompileStatus::streamImport(KDataStream &stream)
{
    bool ignored = false;
    stream >> ignored >> m_compiled;
}

CompileStatus CompileStatus::loadCompileStatusFromDatabase(const QString &databaseFile, const QString &connectionName)
{
    CompileStatus status(connectionName);
    QSqlDatabase db;
    if (QSqlDatabase::contains(connectionName)) {
        db = QSqlDatabase::database(connectionName, false);
        // Re-pointing a connection in use would pull its database away
        // from whoever opened it.
        if (db.isOpen() && QFileInfo(db.databaseName()) != QFileInfo(databaseFile)) {
            qDebug() << "Open File Error:" << databaseFile << "(the connection" << connectionName
                     << "is open on another file)";
            return status;
        }
        db.close();
    } else {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    }
    // Read only: a missing file is not made. SQLite opens any file and
    // finds out at the first statement whether it holds a database.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    db.setDatabaseName(databaseFile);
    if (!db.open() || !QSqlQuery(db).exec(QStringLiteral("select count(*) from sqlite_master"))) {
        qDebug() << "Open File Error:" << databaseFile;
        return status;
    }
    if (!db.tables().contains(QStringLiteral("IIOP_TABLE")))
        qDebug().nospace() << databaseFile << ": file format Error";
    QSqlQuery query(db);
    if (query.exec(QStringLiteral("select value from IIOP_TABLE where id = 10")) && query.next()) {
        KDataStream stream(query.value(0).toByteArray());
        status.streamImport(stream);
    }
    return status;
}
