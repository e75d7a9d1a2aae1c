#ifndef KRESOURCECLIENT_H
#define KRESOURCECLIENT_H

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariant>

class QLocalSocket;
class QTcpSocket;

// The client of the resource server: one blocking call per command, on one
// TCP connection that connect() opens. Calls block the calling thread, so
// they are never made from the thread that runs the server; one call at a
// time. Before connect(), or once the connection is lost, calls give their
// empty result.
class KResourceClient : public QObject
{
    Q_OBJECT

public:
    static constexpr int ReadyRetries = 20;
    static constexpr int ReadyRetryMs = 1000;
    static constexpr int ReadySleepMs = 500;

    static KResourceClient *getInstance();

    explicit KResourceClient(QObject *parent = nullptr);

    // Connects to the server, the endpoint's number of tries, each waiting
    // its connect wait. After the last failed try the user is told, the
    // application is asked to end with -1, and the result is false. The
    // text is not used.
    bool connect(QString);

    QString getServerVersion();
    // Asks the server to stop; no reply comes.
    void shutdownServer();
    QString echo(QString text);
    QVariant getValue(const QString &id);
    bool setValue(const QString &id, QVariant value);
    QByteArray getObjectData(const QString &id);
    bool setObjectData(const QString &id, QByteArray &data);
    bool setObjectKey(const QString &currentId, const QString &newId);
    // Puts the path in double quotes, in the caller's variable too, and asks
    // the server to open it; no reply comes.
    void openWXR(QString &path);
    bool setConnectedProperty(QString name, QString value);
    QString getConnectedProperty(QString name);

    QString applicationLocale();
    bool setApplicationLocale(QString &locale);

    // Whether the ready handshake has succeeded, looking again every 500 ms
    // (sleeping the calling thread) up to ms / 500 + 1 times.
    bool waitForCMDReady(int ms);

    // The local server that the ready handshake connects to.
    void setReadyServerName(const QString &name) { m_serverName = name; }
    // How many tries the handshake has left.
    void setReadyRetries(int retries) { m_retriesLeft = retries; }

signals:
    void sigConnected();

public slots:
    void test();

protected slots:
    void tryConnectServer();

private:
    // One request and its reply; false with an empty reply when either fails.
    bool exchange(quint16 code, const QByteArray &payload, QByteArray &reply);
    bool sendOnly(quint16 code, const QByteArray &payload);
    template<typename T>
    T decoded(quint16 code, const QByteArray &payload);

    int m_retriesLeft = ReadyRetries;
    QLocalSocket *m_localSocket;
    QString m_serverName;
    bool m_ready = false;
    QTcpSocket *m_socket = nullptr;

    static KResourceClient *m_instance;
};

#endif // KRESOURCECLIENT_H
