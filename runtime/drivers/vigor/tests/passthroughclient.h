#ifndef PASSTHROUGHCLIENT_H
#define PASSTHROUGHCLIENT_H

#include <QAbstractSocket>
#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QRegularExpression>
#include <QString>
#include <QTcpSocket>
#include <QUdpSocket>

#include <functional>

// How long a client waits for a reply it expects: only a hung pass-through
// takes this long, however busy the machine.
constexpr int PassThroughReplyMs = 30000;
// How long a client waits when it expects nothing back and has no event
// that tells it nothing comes: a reply after it would go unseen, never
// make a test fail.
constexpr int PassThroughNothingMs = 1000;

// Whether `bytes` begin with a whole VS frame: DLE and a control
// character, the escaped bytes, DLE ETX and two sum characters.
inline bool holdsWholeVsFrame(const QByteArray &bytes)
{
    for (int index = 2; index + 1 < bytes.size(); ++index) {
        if (bytes.at(index) != '\x10')
            continue;
        if (bytes.at(index + 1) == '\x03')
            return bytes.size() >= index + 4;
        ++index;  // DLE DLE: one data byte
    }
    return false;
}

// What a VS programming tool on `transport` ("TCP" or "UDP") to
// 127.0.0.1:`port` gets back for `request`: the reply frame once it is
// whole, or what came before the pass-through closed the connection, or
// `settled` held (it tells that nothing comes back), or `timeoutMs` passed.
// It sends from `source` when one is given.
inline QByteArray passThroughExchange(const char *transport, quint16 port, const QByteArray &request,
                                      const QString &source = QString(), int timeoutMs = PassThroughReplyMs,
                                      const std::function<bool()> &settled = {})
{
    const bool tcp = qstrcmp(transport, "TCP") == 0;
    QTcpSocket stream;
    QUdpSocket datagrams;
    QAbstractSocket &socket = tcp ? static_cast<QAbstractSocket &>(stream) : datagrams;
    const QHostAddress local(source.isEmpty() ? QStringLiteral("127.0.0.1") : source);
    if (!socket.bind(local, 0))
        return QByteArray();
    socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    QElapsedTimer waited;
    waited.start();
    if (!socket.waitForConnected(timeoutMs))
        return QByteArray();
    socket.write(request);
    QByteArray reply;
    while (!holdsWholeVsFrame(reply) && !waited.hasExpired(timeoutMs) && !(settled && settled())) {
        if (socket.waitForReadyRead(50)) {
            reply += socket.readAll();
            while (datagrams.hasPendingDatagrams())
                reply += datagrams.receiveDatagram().data();
        } else if (socket.state() != QAbstractSocket::ConnectedState)
            break;
    }
    return reply;
}

// The port a pass-through told it serves over `transport` ("TCP" or "UDP")
// in `messages` (its "VS pass-through: UDP port 33 served" line); 0 when it
// told none.
inline quint16 servedPassThroughPort(const QString &messages, const char *transport)
{
    const QRegularExpression served(
        QStringLiteral("VS pass-through: %1 port (\\d+) served").arg(QLatin1String(transport)));
    return quint16(served.match(messages).captured(1).toUInt());
}

#endif // PASSTHROUGHCLIENT_H
