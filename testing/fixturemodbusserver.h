#ifndef FIXTUREMODBUSSERVER_H
#define FIXTUREMODBUSSERVER_H

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// The fixture description's "modbusServer" object as the four tag maps of
// the PC runtime's Modbus server (compile/hr_tag_id_map, coil_tag_id_map,
// ir_tag_id_map, discrete_tag_id_map, as the project compiler writes
// them): per kind, Modbus data addresses (from 0) to tag names.
//
//   "modbusServer": {"holdingRegisters": {"0": "hr1_u16", "1": "hr10_float"},
//                    "coils": {"0": "do1_bit"}, "inputRegisters": {}, "discreteInputs": {}}
//
// A kind left out is written as an empty map.
namespace FixtureModbusServer {

bool write(const QJsonObject &description, const QJsonArray &tags, const QString &appDir, QString *error);

} // namespace FixtureModbusServer

#endif // FIXTUREMODBUSSERVER_H
