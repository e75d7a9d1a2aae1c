#ifndef ETHERNETPROJECT_H
#define ETHERNETPROJECT_H

#include <QMap>
#include <QString>
#include <QStringList>

// Builds a compiled project below appDir whose links all sit on the
// Ethernet port (HMI port 2000), each with default station 1 and tags on
// the given addresses, keyed by link id.
bool buildEthernetProject(const QString &appDir, const QMap<int, QStringList> &tagAddressesByLink);

#endif // ETHERNETPROJECT_H
