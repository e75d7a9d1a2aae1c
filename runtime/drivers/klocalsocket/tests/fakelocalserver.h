/*
 * Runs a Qt local server for tests whose own thread blocks and so cannot run an event loop. Calls
 * that touch the server or its sockets are queued to a context object living on the server's
 * thread, and the caller waits until they are done. What both threads use directly is either
 * atomic or guarded by the mutex. listen() comes before any client connects, and stop() ends the
 * thread.
 */
#ifndef FAKELOCALSERVER_H
#define FAKELOCALSERVER_H

#include <QByteArray>
#include <QList>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

#include <atomic>
#include <functional>

// A QLocalServer on a thread of its own, so that a blocking client on the
// test's thread can talk to it. Each received line is recorded and answered
// by the replier: a reply to send, or an empty array for silence. With
// closing on, every accepted connection is closed at once.
class FakeLocalServer
{
public:
    using Replier = std::function<QByteArray(const QByteArray &line)>;

    explicit FakeLocalServer(const QString &name, Replier replier = nullptr) : m_name(name), m_replier(replier)
    {
        // m_context has already moved to this thread by now, as member initialisers run before the
        // constructor's body.
        m_thread.start();
    }
    ~FakeLocalServer() { stop(); }

    bool listen()
    {
        bool listening = false;
        QMetaObject::invokeMethod(
            &m_context,
            [&] {
                // A socket file left by a run that ended early would make listen() fail.
                QLocalServer::removeServer(m_name);
                m_server = new QLocalServer;
                m_server->setSocketOptions(QLocalServer::UserAccessOption);
                QObject::connect(m_server, &QLocalServer::newConnection, m_server, [this] { accept(); });
                listening = m_server->listen(m_name);
            },
            Qt::BlockingQueuedConnection);
        return listening;
    }
    void stop()
    {
        // A blocking queued call to a thread without an event loop would never return; this check
        // lets the destructor follow an explicit stop().
        if (!m_thread.isRunning())
            return;
        QMetaObject::invokeMethod(
            &m_context,
            [this] {
                // Deleted on the thread it lives on; the sockets are its children and go with it.
                delete m_server;
                m_server = nullptr;
            },
            Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    // Closes every connection now open.
    void dropConnections()
    {
        QMetaObject::invokeMethod(
            &m_context,
            [this] {
                if (m_server)
                    for (QLocalSocket *socket : m_server->findChildren<QLocalSocket *>())
                        socket->disconnectFromServer();
            },
            Qt::BlockingQueuedConnection);
    }

    void setClosing(bool on) { m_closing = on; }
    QList<QByteArray> lines() const
    {
        QMutexLocker lock(&m_mutex);
        return m_lines;
    }
    int connections() const { return m_connections; }

private:
    void accept()
    {
        // One signal may stand for several waiting connections, so the queue is emptied.
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            ++m_connections;
            if (m_closing) {
                socket->disconnectFromServer();
                socket->deleteLater();
                continue;
            }
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] { serve(socket); });
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    }
    void serve(QLocalSocket *socket)
    {
        // A line that has come only in part stays in the socket's buffer until a later readyRead
        // completes it.
        while (socket->canReadLine()) {
            const QByteArray line = socket->readLine();
            {
                // Held only for the append, so that a replier may call lines() without locking
                // itself out.
                QMutexLocker lock(&m_mutex);
                m_lines.append(line);
            }
            const QByteArray reply = m_replier ? m_replier(line) : QByteArray();
            if (!reply.isEmpty()) {
                socket->write(reply);
                // Sends the reply now rather than when control returns to the event loop.
                socket->flush();
            }
        }
    }

    QString m_name;
    // Runs on the server's thread, so it must not call listen(), stop() or dropConnections(),
    // which would wait for the very thread they are called on.
    Replier m_replier;
    QThread m_thread;
    QObject m_context = QObject();
    QLocalServer *m_server = nullptr;
    std::atomic_bool m_closing{false};
    std::atomic_int m_connections{0};
    mutable QMutex m_mutex;
    QList<QByteArray> m_lines;

    // Must stay declared after m_context and m_thread: members are initialised in declaration
    // order, and this one uses both.
    struct MoveContext
    {
        MoveContext(QObject &context, QThread &thread) { context.moveToThread(&thread); }
    } m_moved{m_context, m_thread};
};

#endif // FAKELOCALSERVER_H
