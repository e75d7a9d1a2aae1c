/*
 * Starts Modbus TCP servers as child processes that share one ready pattern and start time-out,
 * both set before start().
 */
#include "tcppeers.h"

namespace {

std::unique_ptr<PeerProcess> started(std::unique_ptr<PeerProcess> peer)
{
    peer->setReadyLine(QRegularExpression(QStringLiteral("^ready (\\d+)")));
    peer->setStartTimeout(15000);
    peer->start();
    return peer;
}

} // namespace

std::unique_ptr<PeerProcess> startLibmodbusTcpSlave(const QString &program, const QStringList &arguments)
{
    return started(std::make_unique<PeerProcess>(program, QStringList({"--tcp", "0"}) + arguments));
}

std::unique_ptr<PeerProcess> startPymodbusTcpSlave(const QString &script, const QString &framer,
                                                   const QStringList &arguments)
{
    return started(std::make_unique<PeerProcess>(
        QStringLiteral("/usr/bin/python3"),
        QStringList({script, "--port", "{port}", "--framer", framer}) + arguments));
}

quint16 readyPort(const PeerProcess &peer)
{
    // The digits after "ready " are the port: "ready 40123" gives 40123. With no match the
    // captured text is empty and the result is 0.
    return peer.readyMatch().captured(1).toUShort();
}
