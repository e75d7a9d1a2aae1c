/*
 * Builds the project for phasor tests in one function: a station and a device on link 2, with the
 * tags generated in a loop.
 */
#include "phasortesting.h"

#include <QJsonArray>

QJsonObject phasorProject(quint16 port)
{
    const QJsonObject station{{"id", 1}, {"link", 2}, {"station", 1}, {"default", 1}, {"timeout", 1000}};
    const QJsonObject plc{{"id", 2}, {"name", "PLC1"}, {"port", 2000}, {"driver", "mb_tcp_slave_drv"}, {"interval", 20}};
    QJsonArray tags;
    // The id also numbers the name and the register, so tag 7 is hr7 at HR7.
    for (int id = 1; id <= 10; ++id)
        tags.append(QJsonObject{{"id", id}, {"name", QStringLiteral("hr%1").arg(id)}, {"link", 2}, {"type", 3},
                                {"address", QStringLiteral("HR%1").arg(id)}});
    const QJsonObject settings{{"link_ip_data", QStringLiteral("2:127.0.0.1&%1$%").arg(port)}};
    return QJsonObject{{"links", QJsonArray{plc}}, {"nodes", QJsonArray{station}}, {"tags", tags},
                       {"settings", settings}};
}
