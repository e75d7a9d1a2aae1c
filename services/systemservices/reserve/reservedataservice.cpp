/*
 * Runs the registered clients through the compile and the arrival of a project, guided by a stored
 * list of names to keep. saveSetting writes that list and getReserveList reads it back, both for
 * the settings page through loadSetting and for processRuntime. The database must be set before
 * the list is used, and processRuntime hands each client its two root paths before calling its
 * steps.
 */
#include "reservedataservice.h"

#include "apppaths.h"
#include "internalmemoryreservedataclient.h"
#include "kcompilefile.h"
#include "kdatastream.h"
#include "kglobalpath.h"
#include "recipereservedataclient.h"
#include "reservedataclient.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

ReserveDataService::ReserveDataService() = default;
ReserveDataService::~ReserveDataService() = default;

void ReserveDataService::registerClient(ReserveDataClient *client)
{
    m_clients.insert(client->name(), client);
}

void ReserveDataService::initInRuntime(const QSqlDatabase &db)
{
    m_db = db;
    m_ownedClients.push_back(std::make_unique<RecipeReserveDataClient>());
    m_ownedClients.push_back(std::make_unique<InternalMemoryReserveDataClient>());
    // The map holds plain pointers, while m_ownedClients keeps the objects alive for as long as
    // the service. Being sorted by name, the map brings "InternalMemory" before "Recipe" in each
    // loop over the clients.
    for (const auto &client : m_ownedClients)
        registerClient(client.get());
}

void ReserveDataService::checkDatabase()
{
    if (!m_db.isValid() || m_db.tables(QSql::Tables).contains(QStringLiteral("DOWNLOADINGSETTING")))
        return;
    QSqlQuery query(m_db);
    // saveSetting relies on the primary key: it is what makes REPLACE overwrite row 0 instead of
    // adding another.
    if (!query.exec(QStringLiteral(
            "CREATE TABLE DOWNLOADINGSETTING(FUNCTION INTEGER, DATA BLOB, PRIMARY KEY(FUNCTION));")))
        qDebug() << "transfer table not found!";
}

QStringList ReserveDataService::getReserveList()
{
    QStringList names;
    if (!m_db.isValid())
        return names;
    QSqlQuery query(m_db);
    if (!query.exec(QStringLiteral("SELECT * FROM DOWNLOADINGSETTING where FUNCTION = 0;"))) {
        qDebug() << "load setting failed";
        return names;
    }
    if (query.next()) {
        KDataStream stream(query.value(QStringLiteral("DATA")).toByteArray());
        stream >> names;
        // A list cut short is dropped whole, not used in part. An empty list means that no name is
        // marked to be kept.
        if (stream.status() != QDataStream::Ok)
            names.clear();
    }
    // Ends the SELECT so that it does not hold on to the table while a later statement writes to
    // it.
    query.finish();
    return names;
}

void ReserveDataService::loadSetting(QMap<QString, QPair<QString, bool>> &settings)
{
    const QStringList kept = getReserveList();
    for (ReserveDataClient *client : qAsConst(m_clients))
        settings.insert(client->name(), {client->settingWidgetDescription(), kept.contains(client->name())});
}

bool ReserveDataService::saveSetting(const QStringList &names)
{
    QByteArray data;
    {
        KDataStream stream(&data, KDataStream::Write);
        stream << names;
    }
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("REPLACE INTO DOWNLOADINGSETTING  (FUNCTION,DATA) VALUES (:FUNCTION,:DATA)"));
    query.bindValue(QStringLiteral(":FUNCTION"), 0);
    query.bindValue(QStringLiteral(":DATA"), data);
    const bool stored = query.exec();
    if (!stored)
        qDebug() << QStringLiteral("\"%1\"").arg(m_db.lastError().text());
    query.finish();
    return stored;
}

void ReserveDataService::processCompile(QSqlDatabase &db)
{
    for (ReserveDataClient *client : qAsConst(m_clients))
        client->processCompile(db);
}

void ReserveDataService::setRuntimePath(QString &parent, QString &runtime)
{
    // keptFolder() and incomingFolder() add a separator of their own, so their paths contain a
    // double one, which the file system reads as one.
    parent = AppPaths::filePath(RESERVE_PATH) + '/';
    runtime = AppPaths::filePath(COMPILE_PATH + '/' + RESERVE_PATH) + '/';
}

bool ReserveDataService::processRuntime()
{
    const QStringList kept = getReserveList();
    QString parent;
    QString runtime;
    setRuntimePath(parent, runtime);
    // Without an incoming folder no project has arrived, and the kept data stays whatever the list
    // says.
    if (!QFileInfo::exists(runtime))
        return true;
    for (ReserveDataClient *client : qAsConst(m_clients)) {
        bool keep = kept.contains(client->name());
        client->parentPath = parent;
        client->runtimePath = runtime;
        qDebug() << "reserve data:" << QStringLiteral("\"%1\"").arg(client->name());
        if (keep) {
            const int validation = client->processRuntimeValidate();
            // Clients handled before this one keep their result; the incoming root stays because
            // the removal below is not reached.
            if (validation == ReserveDataClient::Stop)
                return false;
            // Both Fits and Ignored keep the data. A client not on the list skips validation and
            // is called with false.
            keep = validation != ReserveDataClient::Overwrite;
        }
        client->processRuntime(keep);
    }
    // Removing the folder makes this a one-time step: the next call finds nothing and returns
    // early, so data written since is not replaced or zeroed again. Only the presence of the
    // property counts; set to false it still keeps the folder.
    if (!QCoreApplication::instance()->property("offline_simulation").isValid())
        KCompileFile::removeDir(runtime);
    return true;
}
