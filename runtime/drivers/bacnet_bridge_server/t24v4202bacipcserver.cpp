/*
 * Serves hosts over a local socket: each connection sends command lines, which serveLines() parses
 * and answers in order. Session commands change m_sessions, and the merged list goes to the worker
 * by signal. A write is checked against the image here but carried out by the worker, so its
 * connection waits in m_awaitingWrite, with further lines unread, until writeFinished() brings the
 * reply. Replies carry no name of their host, so the queue must keep the order in which the writes
 * were emitted.
 */
#include "t24v4202bacipcserver.h"

#include "bacbridgeprotocol.h"
#include "t24_v4202_bac_shm.h"
#include "t24v4202bacworker.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <cstring>

using namespace BACnet;

T24V4202BacIpcServer::T24V4202BacIpcServer(unsigned int portNumber, QCoreApplication *application,
                                           QThread *workerThread, QSharedMemory *image)
    : m_serverName(BacBridge::serverName(portNumber)),
      m_server(new QLocalServer(this)),
      m_application(application),
      m_workerThread(workerThread),
      m_image(image)
{
    qDebug() << m_serverName;
    // Anyone who reaches the socket may write to the device or end the
    // server: only the user the server runs as (the driver's) may.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &T24V4202BacIpcServer::newConnectionFromClient);
}

bool T24V4202BacIpcServer::listen(T24V4202BacWorker *worker)
{
    // The worker has been moved to its own thread by now, so these signals are queued, and the
    // slots run in the receiver's thread.
    connect(this, &T24V4202BacIpcServer::writeData, worker, &T24V4202BacWorker::writeData);
    connect(this, &T24V4202BacIpcServer::startSessin, worker, &T24V4202BacWorker::startSession);
    connect(this, &T24V4202BacIpcServer::endSession, worker, &T24V4202BacWorker::endSession);
    connect(worker, &T24V4202BacWorker::writeFinished, this, &T24V4202BacIpcServer::writeFinished);
    // On Unix a socket file left by a crashed server would make listen() fail. The line lock taken
    // at start-up keeps this from removing a running server's socket.
    QLocalServer::removeServer(m_serverName);
    return m_server->listen(m_serverName);
}

void T24V4202BacIpcServer::newConnectionFromClient()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QLocalSocket *connection = m_server->nextPendingConnection()) {
        // What a line may hold and a byte more, so that a longer one shows.
        connection->setReadBufferSize(BacBridge::LongestCommandLine + 1);
        connect(connection, &QLocalSocket::readyRead, this, &T24V4202BacIpcServer::clientSocketReadyRead);
        connect(connection, &QLocalSocket::disconnected, this, &T24V4202BacIpcServer::clientDisconnected);
    }
}

void T24V4202BacIpcServer::clientSocketReadyRead()
{
    if (auto *connection = qobject_cast<QLocalSocket *>(sender()))
        serveLines(connection);
}

void T24V4202BacIpcServer::serveLines(QLocalSocket *connection)
{
    // Every whole line that came is answered in turn; a part line waits
    // for the rest, as long as it may still become a command.
    while (connection->state() == QLocalSocket::ConnectedState && !m_awaitingWrite.contains(connection)
           && connection->canReadLine()) {
        const BridgeCommand command = BridgeCommand::parse(connection->readLine(BacBridge::LongestCommandLine + 1));
        if (command.kind == BridgeCommand::Shutdown) {
            shutDown(connection);
            return;
        }
        // An empty reply means that the connection is to be closed without a word, as for a
        // malformed command.
        const QByteArray reply = answer(command, connection);
        if (reply.isEmpty()) {
            connection->disconnectFromServer();
            return;
        }
        // ReplyOk for a write says only that it was handed to the worker. The host gets its answer
        // later, while a refused write is answered at once.
        if (command.kind == BridgeCommand::Write && reply == BacBridge::ReplyOk)
            m_awaitingWrite.append(connection);
        else
            connection->write(reply);
    }
    // With no line feed among more bytes than a command may have, the rest could never make it
    // valid.
    if (connection->state() == QLocalSocket::ConnectedState && !connection->canReadLine()
        && connection->bytesAvailable() > BacBridge::LongestCommandLine) {
        qDebug() << "a command line longer than" << BacBridge::LongestCommandLine << "bytes: connection closed";
        connection->abort();
    }
}

void T24V4202BacIpcServer::writeFinished(const QByteArray &reply)
{
    if (m_awaitingWrite.isEmpty())
        return;
    // Taken out before the connection is checked, so that the reply meant for a host that has gone
    // is used up and does not reach the next one in the queue.
    const QPointer<QLocalSocket> connection = m_awaitingWrite.takeFirst();
    if (!connection || connection->state() != QLocalSocket::ConnectedState)
        return;
    connection->write(reply);
    // Lines that came during the write are still in the buffer, and readyRead need not come again
    // for them.
    serveLines(connection);
}

void T24V4202BacIpcServer::clientDisconnected()
{
    QObject *connection = sender();
    if (!connection)
        return;
    // A host that went without ending its session ends it so.
    if (m_sessions.end(connection))
        sessionsChanged();
    // The socket is still emitting its signal here, so it must not be deleted directly.
    connection->deleteLater();
}

QByteArray T24V4202BacIpcServer::answer(const BridgeCommand &command, const QObject *host)
{
    switch (command.kind) {
    case BridgeCommand::StartSession:
        m_sessions.start(host, command.objects);
        sessionsChanged();
        return BacBridge::ReplyOk;
    case BridgeCommand::EndSession:
        // Ending a session that was never started is answered with ReplyOk as well.
        m_sessions.end(host);
        sessionsChanged();
        return BacBridge::ReplyOk;
    case BridgeCommand::Alive:
        return BacBridge::ReplyOk;
    case BridgeCommand::Write:
        return answerWrite(command);
    case BridgeCommand::Unknown:
        return BacBridge::ReplyInvalidCommand;
    case BridgeCommand::Malformed:
    case BridgeCommand::Shutdown:
        break;
    }
    return {};
}

QByteArray T24V4202BacIpcServer::answerWrite(const BridgeCommand &command)
{
    uint32_t tag = 0;
    {
        // The poll thread rewrites the object's records, tags and all,
        // under the image's lock.
        const T24_V4202_BAC_SHM::ImageLock lock(*m_image);
        unsigned char *base = lock.base();
        const T24_V4202_BAC_SHM::ObjectInstanceEntry *entry =
            base ? T24_V4202_BAC_SHM::FindObjectInstancesPtr(base, command.type, command.instance) : nullptr;
        // A block offset of zero means that no values are stored for the object, so its property's
        // type is unknown and the write is refused.
        const unsigned char *record =
            entry && entry->blockOffset != 0
                ? T24_V4202_BAC_SHM::FindObjectValue(base, entry->blockOffset, command.propertyId)
                : nullptr;
        if (!record)
            return BacBridge::ReplyInvalidAddress;
        // The tag lies at the start of the record. Copied out, it can be used after the lock is
        // released.
        std::memcpy(&tag, record, sizeof tag);
    }
    BacnetValueList values;
    // The stored tag, not the host, decides how the bytes are read.
    if (!getSafeData(tag, command.value, values))
        return BacBridge::ReplyInvalidAddress;
    qDebug() << "emit writeData";
    emit writeData(command.type, command.instance, command.propertyId, values);
    return BacBridge::ReplyOk;
}

void T24V4202BacIpcServer::sessionsChanged()
{
    // When one of two hosts ends its session, polling goes on with the other's objects; it stops
    // only when no objects are left.
    const BacnetObjectIdList polled = m_sessions.polled();
    if (polled.isEmpty())
        emit endSession();
    else
        emit startSessin(polled);
}

void T24V4202BacIpcServer::shutDown(QLocalSocket *connection)
{
    // Both quit calls are queued and so run after this handler has returned. The host gets no
    // reply, only the closing of its connection.
    QMetaObject::invokeMethod(m_workerThread, "quit", Qt::QueuedConnection);
    connection->deleteLater();
    QMetaObject::invokeMethod(m_application, "quit", Qt::QueuedConnection);
}
