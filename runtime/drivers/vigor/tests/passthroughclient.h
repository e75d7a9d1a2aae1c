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

// A VS programming tool on `transport` ("TCP" or "UDP") to
// 127.0.0.1:`port`, sending from `source` when one is given.
class PassThroughClient
{
public:
    PassThroughClient(const char *transport, quint16 port, const QString &source = QString())
        : m_socket(qstrcmp(transport, "TCP") == 0 ? static_cast<QAbstractSocket &>(m_stream) : m_datagrams)
        , m_port(port)
        , m_source(source.isEmpty() ? QStringLiteral("127.0.0.1") : source)
    {
    }

    // Connects within `timeoutMs` and sends `request`: it is on its way
    // when this returns, whether or not the client waits for a reply.
    bool send(const QByteArray &request, int timeoutMs = PassThroughReplyMs)
    {
        if (!m_socket.bind(m_source, 0))
            return false;
        m_socket.connectToHost(QHostAddress(QHostAddress::LocalHost), m_port);
        if (!m_socket.waitForConnected(timeoutMs))
            return false;
        if (m_socket.write(request) != request.size())
            return false;
        // A stream's bytes stay in its buffer until the socket is run.
        m_socket.flush();
        return true;
    }

    // The reply frame once it is whole, or what came before the
    // pass-through closed the connection, or `settled` held (it tells that
    // nothing comes back), or `timeoutMs` passed.
    QByteArray reply(int timeoutMs = PassThroughReplyMs, const std::function<bool()> &settled = {})
    {
        QElapsedTimer waited;
        waited.start();
        while (!holdsWholeVsFrame(m_reply) && !waited.hasExpired(timeoutMs) && !(settled && settled())) {
            if (m_socket.waitForReadyRead(50))
                takeArrived();
            else if (m_socket.state() != QAbstractSocket::ConnectedState)
                break;
        }
        return m_reply;
    }

    // What came back so far, without waiting for more.
    QByteArray arrived()
    {
        if (m_socket.state() == QAbstractSocket::ConnectedState && m_socket.waitForReadyRead(0))
            takeArrived();
        return m_reply;
    }

private:
    void takeArrived()
    {
        m_reply += m_socket.readAll();
        while (&m_socket == &m_datagrams && m_datagrams.hasPendingDatagrams())
            m_reply += m_datagrams.receiveDatagram().data();
    }

    QTcpSocket m_stream;
    QUdpSocket m_datagrams;
    QAbstractSocket &m_socket;
    quint16 m_port;
    QHostAddress m_source;
    QByteArray m_reply;
};

// What a PassThroughClient gets back for `request` (see
// PassThroughClient::reply()).
inline QByteArray passThroughExchange(const char *transport, quint16 port, const QByteArray &request,
                                      const QString &source = QString(), int timeoutMs = PassThroughReplyMs,
                                      const std::function<bool()> &settled = {})
{
    PassThroughClient client(transport, port, source);
    if (!client.send(request, timeoutMs))
        return QByteArray();
    return client.reply(timeoutMs, settled);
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
