#ifndef MODBUSSLOTCHOICE_H
#define MODBUSSLOTCHOICE_H

#include <QList>
#include <QtGlobal>

// Which master gives way when every slot of the Modbus server is held and
// another master connects, so that masters that hold slots without using
// them (connecting and sending nothing, or a request now and then) cannot
// keep a real one out:
// - a peer address that holds more slots than the newcomer's and more
//   than one gives its longest-idle connection, however busy;
// - otherwise the longest-idle connection gives way once it has sent no
//   complete request for at least `minIdleMs`, the newcomer's own peer's
//   among them when that one holds as many as anyone;
// - otherwise (every slot busy) the newcomer is refused.
namespace ModbusSlotChoice {

struct Held
{
    int socket;
    quint32 address;
    // Since the connection's last complete request, or since it was
    // accepted when it sent none.
    quint64 idleMs;
};

// The socket that gives way to a master from `address`, or -1.
int giveWay(const QList<Held> &held, quint32 address, quint64 minIdleMs);

} // namespace ModbusSlotChoice

#endif // MODBUSSLOTCHOICE_H
