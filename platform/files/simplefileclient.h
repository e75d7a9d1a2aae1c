#ifndef SIMPLEFILECLIENT_H
#define SIMPLEFILECLIENT_H

#include <QByteArray>
#include <QStringList>
#include <QTcpSocket>
#include <QTimer>

// Fetches one file by name from a file server over TCP: a 64-byte request
// (type 1, 0, the name in the local 8-bit encoding with a closing zero),
// answered by a 64-byte head (type 2 and the payload length, 32-bit little
// endian) and the file's bytes. One request at a time: a new one drops the
// exchange under way. The server's word is not trusted: a length below 0 or
// above MaximumLength, more bytes than announced, or a server that stays
// silent for the time-out end the exchange with requestFailed().
class SimpleFileClient : public QTcpSocket
{
    Q_OBJECT

public:
    static constexpr int FrameSize = 64;
    static constexpr int NameFieldSize = 56;
    static constexpr qint32 MaximumLength = 16 * 1024 * 1024;
    static constexpr int DefaultTimeoutMs = 10000;

    explicit SimpleFileClient(QObject *parent = nullptr);

    void setHost(const QString &host, int port);
    void setTimeout(int milliseconds) { m_timeout.setInterval(milliseconds); }
    // Starts fetching `name`; false for a name too long for the frame.
    bool requestData(const QString &name);
    QByteArray getData() const { return m_data; }

    // The request frame of a name; empty when the name does not fit.
    static QByteArray requestFrame(const QString &name);

signals:
    void dataReady();
    void requestFailed(const QString &reason);

private slots:
    void socketConnected();
    void socketReadyRead();

private:
    enum State { WaitingForHead = 0, ReceivingPayload = 1 };

    void dropExchange();
    void fail(const QString &reason);

    QString m_host = QStringLiteral("127.0.0.1");
    int m_port = 60700;
    qint32 m_remaining = 0;
    QByteArray m_data;
    State m_state = WaitingForHead;
    QStringList m_pending;
    QTimer m_timeout;
};

#endif // SIMPLEFILECLIENT_H
