#ifndef MODBUSSLAVESHARES_H
#define MODBUSSLAVESHARES_H

#include <QStringList>

class QCoreApplication;

// What the Modbus slave connections of a PC runtime share with the rest of
// the process: the last values read ("modbus_cache") and the link error
// counts ("modbus_errLinkCnt"), published on the application object. They
// live as long as the property holds them.
namespace ModbusSlaveShares {

// Publishes whichever of the two is missing; a host service that publishes
// its own cache first keeps it. Answers the names of the properties set.
QStringList publishMissing(QCoreApplication *application);

} // namespace ModbusSlaveShares

#endif // MODBUSSLAVESHARES_H
