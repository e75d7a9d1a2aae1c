#include "macrolinks.h"
#include "communicatorcontroller.h"
#include "tagsystem.h"

MacroLinks::MacroLinks(quint16 port, const QJsonArray &tags, int stationTimeoutMs)
    : MacroLinks(QList<quint16>{port}, tags, stationTimeoutMs)
{
}

MacroLinks::MacroLinks(const QList<quint16> &ports, const QJsonArray &tags, int stationTimeoutMs)
{
    QJsonArray links{QJsonObject{{"id", 1}, {"name", "InternalMemory"}, {"port", 0}, {"driver", "internal"}}};
    QJsonArray nodes{QJsonObject{{"id", 1}, {"link", 1}, {"station", 0}, {"default", 1}}};
    QStringList sockets;
    QList<int> linkIds{1};
    for (const quint16 port : ports) {
        const int id = linkIds.size() + 1;
        links.append(QJsonObject{{"id", id}, {"name", QStringLiteral("PLC%1").arg(id - 1)}, {"port", 2000},
                                 {"driver", "mb_tcp_slave_drv"}, {"interval", 20}});
        nodes.append(QJsonObject{
            {"id", id}, {"link", id}, {"station", 1}, {"default", 1}, {"timeout", stationTimeoutMs}});
        sockets << QStringLiteral("%1:127.0.0.1&%2$").arg(id).arg(port);
        linkIds << id;
    }
    const QJsonObject settings{{"link_ip_data", sockets.join(QLatin1Char('%')) + QLatin1Char('%')}};
    m_project = std::make_unique<ControllerProject>(
        QJsonObject{{"links", links}, {"nodes", nodes}, {"tags", tags}, {"settings", settings}},
        QStringList{QStringLiteral("mb_tcp_slave_drv"), QStringLiteral("internal")});
    if (!m_project->isValid()) {
        m_error = m_project->error();
        return;
    }
    m_controller = std::make_unique<CommunicatorController>();
    m_controller->setSystemVariable(m_project->systemVariable());
    m_controller->initCommunicationDriver();
    if (m_controller->getAllLinkIDs() != linkIds)
        m_error = QStringLiteral("link control did not build the links");
    m_controller->startGlobalSession();
    if (!TagSystem::instance())
        m_error = QStringLiteral("no tag database");
}

MacroLinks::~MacroLinks()
{
    if (m_controller)
        m_controller->stopCommunicatorReadingThreadAndCleanUp();
}

QMap<int, CommunicatorInterface *> MacroLinks::links() const
{
    return m_controller ? m_controller->getCommunicatorMap() : QMap<int, CommunicatorInterface *>();
}

QJsonObject MacroLinks::tag(int id, int link, int type, const QString &address, int scale)
{
    QJsonObject tag{{"id", id}, {"name", QStringLiteral("tag%1").arg(id)}, {"link", link}, {"type", type},
                    {"address", address}};
    if (scale > 0)
        tag.insert("scale", scale);
    return tag;
}
