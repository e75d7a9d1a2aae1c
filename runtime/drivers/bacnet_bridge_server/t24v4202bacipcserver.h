#ifndef T24V4202BACIPCSERVER_H
#define T24V4202BACIPCSERVER_H

#include "bridgecommand.h"
#include "hostsessions.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSharedMemory>
#include <QString>

class QCoreApplication;
class QLocalServer;
class QLocalSocket;
class QThread;
class T24V4202BacWorker;

// The server's local command socket: reads one-line commands, checks
// writes against the image and hands the work to the worker thread
// through queued signals. Session commands are answered at once, a write
// once the device has answered it; a connection's next line waits for
// its write's reply. A line longer than the protocol's longest closes its
// connection. Only this user's processes may connect. Each connection is
// one host with a session of its own (hostsessions.h): the worker is given
// the objects of all of them whenever one changes.
class T24V4202BacIpcServer : public QObject
{
    Q_OBJECT

public:
    T24V4202BacIpcServer(unsigned int portNumber, QCoreApplication *application, QThread *workerThread,
                         QSharedMemory *image);

    QString serverName() const { return m_serverName; }
    // Connects the commands to the worker and listens; false when the
    // name cannot be taken.
    bool listen(T24V4202BacWorker *worker);

    // The reply to a command of `host` other than "shutdown:", or an empty
    // one when the connection is to be closed without a reply; emits what
    // the command asks for. For a write "ok\n" says it was queued.
    QByteArray answer(const BridgeCommand &command, const QObject *host);

signals:
    void startSessin(BACnet::BacnetObjectIdList id_list);
    void endSession();
    void writeData(uint type, uint inst, uint property_id, BACnet::BacnetValueList val_list);

private slots:
    void newConnectionFromClient();
    void clientSocketReadyRead();
    void clientDisconnected();
    void writeFinished(const QByteArray &reply);

private:
    QByteArray answerWrite(const BridgeCommand &command);
    void serveLines(QLocalSocket *connection);
    void shutDown(QLocalSocket *connection);
    // Gives the worker what all sessions now poll.
    void sessionsChanged();

    QString m_serverName;
    QLocalServer *m_server;
    QCoreApplication *m_application;
    QThread *m_workerThread;
    QSharedMemory *m_image;
    // The connections whose writes the worker has, oldest first.
    QList<QPointer<QLocalSocket>> m_awaitingWrite;
    HostSessions m_sessions;
};

#endif // T24V4202BACIPCSERVER_H
