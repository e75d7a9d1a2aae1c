#ifndef PHASORTESTING_H
#define PHASORTESTING_H

#include <QJsonObject>

// A Modbus TCP project (link 2 to 127.0.0.1:`port`) whose tags 1 to 10 are
// the holding registers HR1 to HR10, signed 16-bit: a phasor diagram's ten
// slots in slot order.
QJsonObject phasorProject(quint16 port);

#endif // PHASORTESTING_H
