#ifndef FIXTUREMODBUSRTUSLAVE_H
#define FIXTUREMODBUSRTUSLAVE_H

#include <QJsonObject>
#include <QString>

// The fixture description's "modbusRtuSlave" object as the Modbus RTU
// slave's setting record (compile/modbusrtuslavesetting). It serves the
// tags of the "modbusServer" maps:
//
//   "modbusRtuSlave": {"enabled": true, "port": "COM2", "type": 16, "baud": 19200, "dataBits": 8,
//                      "stopBits": 0, "parity": 0, "station": 1,
//                      "readCache": false, "timeoutMs": 3000, "preventTimeout": false}
//
// Fields left out keep the setting's defaults (COM1, RS-232, 4800 baud, 7
// data bits, one stop bit, no parity, station 1, 3000 ms); numbers may also
// be given as texts (for "${NAME}" defines).
namespace FixtureModbusRtuSlave {

bool write(const QJsonObject &description, const QString &appDir, QString *error);

} // namespace FixtureModbusRtuSlave

#endif // FIXTUREMODBUSRTUSLAVE_H
