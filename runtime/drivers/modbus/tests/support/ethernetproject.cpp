/*
 * Turns a map of link ids to tag addresses into the links, nodes and tags of a project, which
 * FixtureProject then builds below appDir. Each link gets one node with the same id.
 */
#include "ethernetproject.h"

#include "fixtureproject.h"

#include <QJsonArray>
#include <QJsonObject>

bool buildEthernetProject(const QString &appDir, const QMap<int, QStringList> &tagAddressesByLink)
{
    QJsonArray links;
    QJsonArray nodes;
    QJsonArray tags;
    for (auto link = tagAddressesByLink.cbegin(); link != tagAddressesByLink.cend(); ++link) {
        const int id = link.key();
        links.append(QJsonObject{{"id", id}, {"name", QStringLiteral("Link%1").arg(id)}, {"port", 2000},
                                 {"driver", "mb_tcp_slave_drv"}});
        nodes.append(QJsonObject{{"id", id}, {"link", id}, {"station", 1}, {"default", 1},
                                 {"name", QStringLiteral("Station %1").arg(id)}});
        for (const QString &address : link.value()) {
            // Tag ids run on across links: if the first link has two tags, the second link's first
            // tag is 3, named "tag3".
            tags.append(QJsonObject{{"id", tags.size() + 1}, {"name", QStringLiteral("tag%1").arg(tags.size() + 1)},
                                    {"link", id}, {"type", 0}, {"address", address}});
        }
    }
    return FixtureProject::build(QJsonObject{{"links", links}, {"nodes", nodes}, {"tags", tags}}, appDir);
}
