#ifndef T24V4202BACIPCSERVER_H
#define T24V4202BACIPCSERVER_H

#include "bridgecommand.h"

#include <QObject>
#include <QSharedMemory>
#include <QString>

class QCoreApplication;
class QLocalServer;
class QLocalSocket;
class QThread;
class T24V4202BacWorker;

// The server's local command socket: reads one-line commands, checks
// writes against the image and hands the work to the worker thread
// through queued signals, answering each line at once. Only this user's
// processes may connect.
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

    // The reply to a command other than "shutdown:", or an empty one when
    // the connection is to be closed without a reply; emits what the
    // command asks for.
    QByteArray answer(const BridgeCommand &command);

signals:
    void startSessin(BACnet::BacnetObjectIdList id_list);
    void endSession();
    void writeData(uint type, uint inst, uint property_id, BACnet::BacnetValueList val_list);

private slots:
    void newConnectionFromClient();
    void clientSocketReadyRead();
    void clientDisconnected();

private:
    QByteArray answerWrite(const BridgeCommand &command);
    void shutDown(QLocalSocket *connection);

    QString m_serverName;
    QLocalServer *m_server;
    QCoreApplication *m_application;
    QThread *m_workerThread;
    QSharedMemory *m_image;
};

#endif // T24V4202BACIPCSERVER_H
