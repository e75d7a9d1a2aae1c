#ifndef PROJECTLOOKUP_H
#define PROJECTLOOKUP_H

#include <QDir>
#include <QList>
#include <QMap>
#include <QString>

// Lookups of the compiled project that drivers need: where the project
// database lies, and the default stations of a link (LINK and NODE tables).
// The caller names an open database connection of its own thread.

struct LinkIdStationId
{
    int linkId;
    unsigned char stationId;
};

// The application folder, or its "compile" folder when there is one.
QDir GetCompilePath();
// Normally <application>/compile/database/database.
QString GetDatabaseName();

// The first default station of the link on `hmiPort`; false (outputs
// untouched) when there is none.
bool GetLinkIdAndDefaultStationId(const QString &connection, int hmiPort, int &linkId, unsigned char &stationId);
// Appends every default station of `linkId`; true when `out` is not empty afterwards.
bool GetLinkIdAndDefaultStationId(const QString &connection, int linkId, QList<LinkIdStationId> &out);
// Appends every default station on `hmiPort` whose node has this IP and port;
// true when `out` is not empty afterwards.
bool GetLinkIdAndDefaultStationId(const QString &connection, int hmiPort, const QString &ip, unsigned short port,
                                  QList<LinkIdStationId> &out);

// The retries each station of `linkId` is configured with (its node's),
// by station id; empty when the link has no node or the query fails.
QMap<unsigned char, int> GetStationRetries(const QString &connection, int linkId);

#endif // PROJECTLOOKUP_H
