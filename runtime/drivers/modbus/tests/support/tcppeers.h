#ifndef TCPPEERS_H
#define TCPPEERS_H

#include "peerprocess.h"

#include <memory>

// The real Modbus TCP servers the TCP drivers are tested against, each on
// a free port of 127.0.0.1 for the life of the returned process.

// The libmodbus test slave (MBAP); `arguments` as the slave takes them
// ("--size", "--set" ...).
std::unique_ptr<PeerProcess> startLibmodbusTcpSlave(const QString &program, const QStringList &arguments);

// The pymodbus server script with framer "socket" (MBAP) or "rtu" (bare
// RTU frames over TCP); `arguments` as the script takes them ("--units",
// "--set" ...).
std::unique_ptr<PeerProcess> startPymodbusTcpSlave(const QString &script, const QString &framer,
                                                   const QStringList &arguments);

// The port the peer announced on its ready line.
quint16 readyPort(const PeerProcess &peer);

#endif // TCPPEERS_H
