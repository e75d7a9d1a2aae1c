#ifndef RESERVEDATASERVICE_H
#define RESERVEDATASERVICE_H

#include "processinstance.h"

#include <QMap>
#include <QObject>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class ReserveDataClient;

// Decides, per kind of data a panel keeps (its clients, by name), whether
// the data already on the panel survives the arrival of a new compiled
// project or is replaced by the data that project brings. The operator's
// choice of the names to keep is the row FUNCTION = 0 of the table
// "DOWNLOADINGSETTING" of the project database (a KDataStream of a count
// and that many names).
//
// On the panel, the new project's data of client N comes in
// "compile/reserve/N" below the application folder and is kept in
// "reserve/N"; processRuntime() keeps or replaces each client's folder,
// then removes the incoming folder (not in offline simulation). GUI thread
// only: a client may ask the operator.
class ReserveDataService : public QObject, public ProcessInstance<ReserveDataService>
{
    Q_OBJECT

public:
    // instance() is the process's service; tools that only store the
    // setting make their own.
    ReserveDataService();
    ~ReserveDataService() override;

    // Enters the client under its name, in place of one of the same name
    // (which is not deleted). Not owned.
    void registerClient(ReserveDataClient *client);
    // The panel's side: the project database, and the recipe and
    // internal-memory clients (owned).
    void initInRuntime(const QSqlDatabase &db);
    void setDatabase(const QSqlDatabase &db) { m_db = db; }

    void checkDatabase();
    QStringList getReserveList();
    // Name -> (description, kept), for every client in name order.
    void loadSetting(QMap<QString, QPair<QString, bool>> &settings);
    // False, logged, when the database does not take it.
    bool saveSetting(const QStringList &names);
    void processCompile(QSqlDatabase &db);
    // False only when a client's operator chose to stop: the clients after
    // it are not processed and the incoming data stays.
    bool processRuntime();
    // The kept and the incoming root folders, each with a trailing separator.
    static void setRuntimePath(QString &parent, QString &runtime);

private:
    QMap<QString, ReserveDataClient *> m_clients;
    std::vector<std::unique_ptr<ReserveDataClient>> m_ownedClients;
    QSqlDatabase m_db;
};

#endif // RESERVEDATASERVICE_H
