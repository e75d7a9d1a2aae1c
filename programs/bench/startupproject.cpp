#include "startupproject.h"

#include "fixtureproject.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

namespace {

QString tagName(int linkId, int number)
{
    return QStringLiteral("t%1_%2").arg(linkId).arg(number);
}

} // namespace

StartUpProject::StartUpProject(const QList<quint16> &ports, int tagsPerLink)
{
    QJsonArray links;
    QJsonArray nodes;
    QJsonArray tags;
    QString sockets;
    int tagId = 1;
    for (int i = 0; i < ports.size(); ++i) {
        const int id = i + 2;
        links.append(QJsonObject{{"id", id},
                                 {"name", QStringLiteral("PLC%1").arg(id)},
                                 {"port", 2000},
                                 {"driver", "mb_tcp_slave_drv"},
                                 {"model", "Modbus TCP"},
                                 {"interval", 10}});
        nodes.append(QJsonObject{{"id", id}, {"link", id}, {"station", 1}, {"default", 1}, {"timeout", 1000},
                                 {"ip", "127.0.0.1"}, {"ipPort", int(ports.at(i))}});
        sockets += QStringLiteral("%1:127.0.0.1&%2$%").arg(id).arg(ports.at(i));
        for (int n = 1; n <= tagsPerLink; ++n) {
            tags.append(QJsonObject{{"id", tagId++}, {"name", tagName(id, n)}, {"link", id}, {"type", 4},
                                    {"address", QStringLiteral("HR%1").arg(n)}});
        }
    }
    const QJsonObject description{{"links", links},
                                  {"nodes", nodes},
                                  {"tags", tags},
                                  {"settings", QJsonObject{{"link_ip_data", sockets}}}};
    if (!FixtureProject::build(description, m_app.path(), &m_error))
        return;
    const QString driver = QStringLiteral("drivers/libmb_tcp_slave_drv.so");
    const QString source = QDir(qEnvironmentVariable("HMI_BUILD_APP_DIR")).filePath(driver);
    if (!QFile::copy(source, m_app.filePath(driver)))
        m_error = QStringLiteral("cannot copy %1").arg(source);
}

QString StartUpProject::firstTagName()
{
    return tagName(2, 1);
}
