#ifndef RECIPEPLCPROJECT_H
#define RECIPEPLCPROJECT_H

#include "controllertesting.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

// The project of the recipe tests that transfer through a real Modbus TCP
// link to the libmodbus test slave.
namespace RecipePlcProject {

// The registers one Modbus read carries; a write carries 123.
constexpr int RequestWords = 125;

// The 16-bit tag "hr<address>" at "HR<address>" of the device link.
inline QJsonObject word(int id, int address)
{
    return {{"id", id}, {"name", QStringLiteral("hr%1").arg(address)}, {"link", 2}, {"type", 4},
            {"address", QStringLiteral("HR%1").arg(address)}};
}

// A recipe group's fields "F<address>", one per address, on its word tag.
inline QJsonArray fields(const QList<int> &addresses)
{
    QJsonArray made;
    for (int address : addresses)
        made.append(QJsonObject{{"id", made.size() + 1}, {"name", QStringLiteral("F%1").arg(address)},
                                {"tag", QStringLiteral("hr%1").arg(address)}});
    return made;
}

// The Modbus TCP project on `port`, its link of the model "Modbus TCP",
// whose address dictionary lays out holding registers in blocks of
// RequestWords, the block commands a tag makes.
inline QJsonObject modbusProject(quint16 port)
{
    QJsonObject description = modbusTcpProject(port);
    QJsonArray links = description["links"].toArray();
    QJsonObject plc = links.first().toObject();
    plc["model"] = "Modbus TCP";
    description["links"] = QJsonArray{plc};
    const QJsonArray words{QJsonObject{{"pattern", "HR(\\d+)"}, {"type", 2}, {"start", "1"}, {"end", "65536"},
                                       {"group", 1}, {"prefix", "HR"}, {"dataSize", 2}, {"blocksize", RequestWords}}};
    description["dictionaries"] = QJsonArray{QJsonObject{
        {"model", "Modbus TCP"}, {"blockSize", RequestWords}, {"bitBlockSize", 2008}, {"types", words}}};
    return description;
}

} // namespace RecipePlcProject

#endif // RECIPEPLCPROJECT_H
