#include "projectlookup.h"

#include "apppaths.h"
#include "kglobalpath.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace {

unsigned char stationOf(const QVariant &value)
{
    return static_cast<unsigned char>(value.toUInt() & 0xFF);
}

} // namespace

QDir GetCompilePath()
{
    QDir dir(AppPaths::applicationDir());
    if (dir.exists(COMPILE_PATH))
        dir.cd(COMPILE_PATH);
    return dir;
}

QString GetDatabaseName()
{
    QDir dir = GetCompilePath();
    if (dir.exists(DATABASE_PATH))
        dir.cd(DATABASE_PATH);
    return dir.absoluteFilePath(QStringLiteral("database"));
}

bool GetLinkIdAndDefaultStationId(const QString &connection, int hmiPort, int &linkId, unsigned char &stationId)
{
    QSqlQuery query(QSqlDatabase::database(connection));
    query.prepare(QStringLiteral("SELECT LINK.LINKID, NODE.STATIONID FROM LINK, NODE WHERE LINK.HMIPORT = ? "
                                 "AND NODE.LINKID = LINK.LINKID AND NODE.ISDEFAULT = 1;"));
    query.addBindValue(hmiPort);
    if (!query.exec() || !query.next())
        return false;
    linkId = query.value(0).toInt();
    stationId = stationOf(query.value(1));
    return true;
}

bool GetLinkIdAndDefaultStationId(const QString &connection, int linkId, QList<LinkIdStationId> &out)
{
    QSqlQuery query(QSqlDatabase::database(connection));
    query.prepare(QStringLiteral("SELECT NODE.STATIONID FROM NODE WHERE NODE.LINKID = ? AND NODE.ISDEFAULT = 1"));
    query.addBindValue(linkId);
    if (query.exec()) {
        while (query.next())
            out.append({linkId, stationOf(query.value(0))});
    }
    return !out.isEmpty();
}

bool GetLinkIdAndDefaultStationId(const QString &connection, int hmiPort, const QString &ip, unsigned short port,
                                  QList<LinkIdStationId> &out)
{
    QSqlQuery query(QSqlDatabase::database(connection));
    query.prepare(QStringLiteral("SELECT LINK.LINKID, NODE.STATIONID FROM LINK, NODE WHERE LINK.HMIPORT = ? "
                                 "AND NODE.LINKID = LINK.LINKID AND NODE.IP = ? AND NODE.PORT = ? "
                                 "AND NODE.ISDEFAULT = 1"));
    query.addBindValue(hmiPort);
    query.addBindValue(ip);
    query.addBindValue(int(port));
    if (query.exec()) {
        while (query.next())
            out.append({query.value(0).toInt(), stationOf(query.value(1))});
    }
    return !out.isEmpty();
}

QMap<unsigned char, int> GetStationRetries(const QString &connection, int linkId)
{
    QMap<unsigned char, int> retries;
    QSqlQuery query(QSqlDatabase::database(connection));
    query.prepare(QStringLiteral("SELECT NODE.STATIONID, NODE.RETRY FROM NODE WHERE NODE.LINKID = ?"));
    query.addBindValue(linkId);
    if (query.exec()) {
        while (query.next())
            retries.insert(stationOf(query.value(0)), qMax(query.value(1).toInt(), 0));
    }
    return retries;
}
