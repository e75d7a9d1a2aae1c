/*
 * Fetches one file by name over TCP, one exchange at a time. requestData() drops whatever is under
 * way, connects and starts the timer; socketConnected() then sends the pending name, and
 * socketReadyRead() reads a head frame and collects the payload it announces. The exchange ends
 * with dataReady or requestFailed, unless a new request cuts it short.
 */
#include "simplefileclient.h"

#include <QtDebug>
#include <QtEndian>

namespace {

constexpr qint32 RequestType = 1;
constexpr qint32 PayloadType = 2;

} // namespace

SimpleFileClient::SimpleFileClient(QObject *parent)
    : QTcpSocket(parent)
{
    m_timeout.setSingleShot(true);
    m_timeout.setInterval(DefaultTimeoutMs);
    connect(this, &QTcpSocket::readyRead, this, &SimpleFileClient::socketReadyRead);
    connect(this, &QTcpSocket::connected, this, &SimpleFileClient::socketConnected);
    connect(&m_timeout, &QTimer::timeout, this, [this] { fail(QStringLiteral("the file server did not answer in time")); });
}

void SimpleFileClient::setHost(const QString &host, int port)
{
    m_host = host;
    m_port = port;
}

QByteArray SimpleFileClient::requestFrame(const QString &name)
{
    const QByteArray encoded = name.toLocal8Bit();
    // At least one byte of the name field stays zero behind the name. An empty result stands for a
    // name that does not fit.
    if (encoded.size() >= NameFieldSize)
        return QByteArray();
    QByteArray frame(FrameSize, '\0');
    qToLittleEndian<qint32>(RequestType, frame.data());
    qToLittleEndian<qint32>(0, frame.data() + 4);
    std::copy(encoded.cbegin(), encoded.cend(), frame.begin() + 8);
    return frame;
}

void SimpleFileClient::dropExchange()
{
    m_timeout.stop();
    // abort() also throws away unread bytes, so the rest of an old answer cannot be taken for the
    // head of the next.
    abort();
    m_remaining = 0;
    m_data.clear();
    m_state = WaitingForHead;
}

bool SimpleFileClient::requestData(const QString &name)
{
    dropExchange();
    if (requestFrame(name).isEmpty()) {
        m_pending.clear();
        qWarning() << "SimpleFileClient: the name is too long for a request:" << name;
        return false;
    }
    m_pending = QStringList{name};
    m_timeout.start();
    connectToHost(m_host, quint16(m_port), QIODevice::ReadWrite);
    return true;
}

void SimpleFileClient::fail(const QString &reason)
{
    qWarning() << "SimpleFileClient:" << reason;
    // Reset before the signal, so a receiver may start the next request from its slot.
    dropExchange();
    emit requestFailed(reason);
}

void SimpleFileClient::socketConnected()
{
    if (!isWritable())
        return;
    const QStringList names = m_pending;
    m_pending.clear();
    for (const QString &name : names) {
        if (write(requestFrame(name)) < FrameSize)
            qDebug() << "write failed";
    }
}

void SimpleFileClient::socketReadyRead()
{
    if (bytesAvailable() == 0)
        return;
    // Restarted with each arrival, so it limits the silence between pieces and not the whole
    // transfer.
    m_timeout.start();
    // Heads of other types are passed over, also when more came behind them.
    while (m_state == WaitingForHead) {
        if (bytesAvailable() < FrameSize)
            return;
        const QByteArray head = read(FrameSize);
        if (qFromLittleEndian<qint32>(head.constData()) != PayloadType)
            continue;
        const qint32 length = qFromLittleEndian<qint32>(head.constData() + 4);
        qDebug() << "read header payload" << length;
        if (length < 0 || length > MaximumLength) {
            fail(QStringLiteral("the file server announced %1 bytes").arg(length));
            return;
        }
        m_remaining = length;
        m_state = ReceivingPayload;
    }
    // Only what has come: the announced length is the server's word.
    const QByteArray piece = read(qMin<qint64>(m_remaining, bytesAvailable()));
    // Of 10 announced bytes 4 may come first: 6 remain and the next call goes on. If 12 came at
    // once, 10 are read and the 2 left over fail the exchange. A length of 0 completes at once
    // with no data.
    m_data.append(piece);
    m_remaining -= piece.size();
    if (bytesAvailable() > 0) {
        fail(QStringLiteral("the file server sent more than it announced"));
        return;
    }
    if (m_remaining == 0) {
        m_timeout.stop();
        disconnectFromHost();
        // m_data keeps the file until the next exchange clears it.
        m_state = WaitingForHead;
        emit dataReady();
    }
}
