/*
 * Turns the bytes of one socket into commands and their replies. Each readyRead feeds the frame
 * reader, complete frames are executed in order of arrival, and replies go back over the same
 * socket before the next frame is taken. Every forced end goes through drop(), which marks the
 * handler, aborts the socket and defers the deletion. Work on the socket can emit signals that
 * lead back into this object, so the loops look at the mark again before each step.
 */
#include "kresourcethread.h"

#include "kpeerowner.h"
#include "kresource.h"
#include "kresourcecommands.h"
#include "kresourceconnection.h"
#include "kresourceendpoint.h"
#include "kresourceserver.h"

#include <QTcpSocket>
#include <QtDebug>

#include <exception>

#include <unistd.h>

KResourceThread::KResourceThread(qintptr socketDescriptor, KConnectedProperties *properties,
                                 const QString &designerProgram, QObject *parent)
    : QObject(parent)
    , m_socket(std::make_unique<QTcpSocket>())
    , m_commands(std::make_unique<KResourceCommands>(KResource::getInstance(), properties, designerProgram))
{
    qDebug() << "new connect";
    if (!m_socket->setSocketDescriptor(socketDescriptor, QAbstractSocket::ConnectedState, QIODevice::ReadWrite)) {
        qDebug() << "socket fd error";
        return;
    }
    // Checked before the signals are connected, so no request of a refused peer is ever read.
    // drop() can be called from the constructor because the deletion waits for the event loop.
    if (!peerIsOurUser()) {
        qDebug() << "connection of another user closed";
        drop();
        return;
    }
    connect(m_socket.get(), &QTcpSocket::disconnected, this, &KResourceThread::slotDisconnected);
    connect(m_socket.get(), &QTcpSocket::readyRead, this, &KResourceThread::slotReadInput);
}

KResourceThread::~KResourceThread()
{
    // A socket that closes as it goes tells no one.
    m_socket->disconnect(this);
    // The commands take this connection's properties along.
    m_commands.reset();
}

// Looks up the owner of the peer's end of the connection, hence the peer's address and port come
// first. An owner that cannot be determined is refused just like a foreign one.
bool KResourceThread::peerIsOurUser() const
{
    const qint64 owner = KPeerOwner::userOf(m_socket->peerAddress(), m_socket->peerPort(), m_socket->localAddress(),
                                            m_socket->localPort());
    return owner != KPeerOwner::Unknown && owner == qint64(::geteuid());
}

void KResourceThread::slotDisconnected()
{
    qDebug() << "disconnected";
    drop();
}

void KResourceThread::drop()
{
    if (m_dropped)
        return;
    // Set before abort(), which can emit disconnected and so call drop() again through
    // slotDisconnected(); the nested call then returns at once. deleteLater() is needed because
    // the callers are still running inside this object's slots.
    m_dropped = true;
    m_socket->abort();
    deleteLater();
}

void KResourceThread::slotReadInput()
{
    // A reply's wait can take in more bytes without a new signal: go on
    // while any are left.
    while (!m_dropped && m_socket->bytesAvailable() > 0) {
        m_reader.append(m_socket->readAll());
        KResourceFrame::Frame request;
        while (!m_dropped && m_reader.takeFrame(request)) {
            KResourceCommands::Outcome outcome;
            if (!executeGuarded(request, outcome)) {
                // The refusal goes out before drop(), whose abort() discards whatever is still
                // unwritten.
                send(outcome.reply);
                drop();
                return;
            }
            if (outcome.replies && !send(outcome.reply)) {
                drop();
                return;
            }
            // Looked at after the reply was sent, so the client that asked for the shutdown still
            // gets its answer. Frames left in the reader are not carried out.
            if (outcome.shutdown) {
                if (auto *server = qobject_cast<KResourceServer *>(parent()))
                    server->shutdown();
                return;
            }
        }
        // Looked at only after the inner loop, so requests taken ahead of the refused length have
        // already been carried out.
        if (m_reader.isBroken()) {
            qDebug() << "frame length" << m_reader.brokenLength() << "refused, connection dropped";
            drop();
            return;
        }
    }
}

// The readers refuse what they cannot bound; should one still throw, the
// frame is refused and told and this connection ends, while the server and
// the other connections go on.
bool KResourceThread::executeGuarded(const KResourceFrame::Frame &request, KResourceCommands::Outcome &outcome)
{
    try {
        outcome = m_commands->execute(request);
        return true;
    } catch (const std::exception &error) {
        qWarning() << "command" << request.code << "of" << request.payload.size()
                   << "bytes could not be carried out:" << error.what() << "- connection dropped";
        outcome = KResourceCommands::Outcome();
        outcome.replies = true;
        outcome.reply = {KResourceFrame::cmdExecuteError,
                         KResourceFrame::payload(QStringLiteral("Bad request for command %1").arg(request.code))};
        return false;
    }
}

bool KResourceThread::send(const KResourceFrame::Frame &reply)
{
    qDebug().noquote() << (reply.code == KResourceFrame::cmdResult ? "__sendResult" : "__sendExecuteError")
                       << reply.code << reply.payload.size();
    // The wait is fetched for each reply, so a changed setting also applies to connections that
    // are already open.
    KResourceConnection connection(m_socket.get(), KResourceEndpoint::waits().replyWaitMs);
    return connection.send(reply.code, reply.payload);
}
