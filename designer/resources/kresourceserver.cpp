/*
 * Decides at construction whether this process becomes the server. It first probes the port as a
 * client would, and only when no connection comes about does it open the store and listen.
 * Accepted connections become child handler objects that all write to the one property table kept
 * here, so the handlers have to be deleted before the server's members go.
 */
#include "kresourceserver.h"

#include "kresource.h"
#include "kresourcecommands.h"
#include "kresourceconnection.h"
#include "kresourceendpoint.h"
#include "kresourcethread.h"

#include <QCoreApplication>
#include <QTcpSocket>
#include <QThread>
#include <QtDebug>

KResourceServer::KResourceServer(QObject *parent)
    : QTcpServer(parent)
{
    switch (occupantOfPort()) {
    case Occupant::ResourceServer:
        qDebug() << "another server running";
        m_start = Start::AnotherServerRunning;
        return;
    case Occupant::OtherProgram:
        qDebug() << "tcp server port" << KResourceEndpoint::port() << "taken by another program";
        m_start = Start::PortTaken;
        return;
    case Occupant::Nobody:
        break;
    }
    // Opened before listening, so the store exists by the time the first handler asks for it. The
    // early returns above leave it unopened.
    KResource::getInstance();
    m_listened = listen(QHostAddress::LocalHost, KResourceEndpoint::port());
    if (m_listened)
        m_start = Start::Listening;
    else
        qDebug() << "tcp server listen error" << errorString();
}

KResourceServer::~KResourceServer()
{
    // The handlers take their connections' properties along, and the
    // properties are kept here.
    qDeleteAll(findChildren<KResourceThread *>(QString(), Qt::FindDirectChildrenOnly));
}

// Whoever listens on the port already is asked for its version.
KResourceServer::Occupant KResourceServer::occupantOfPort()
{
    const KResourceEndpoint::Waits waits = KResourceEndpoint::waits();
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, KResourceEndpoint::port());
    if (!socket.waitForConnected(waits.replyWaitMs))
        return Occupant::Nobody;
    KResourceConnection connection(&socket, waits.replyWaitMs);
    KResourceFrame::Frame reply;
    QString version;
    if (connection.send(KResourceFrame::cmdServerVersion, {}) && connection.receive(reply)
        && reply.code == KResourceFrame::cmdResult)
        KResourceFrame::read(reply.payload, version);
    // Only an exact version match counts, so a resource server of a different version is reported
    // as OtherProgram.
    return version == KResourceCommands::ServerVersion ? Occupant::ResourceServer : Occupant::OtherProgram;
}

void KResourceServer::incomingConnection(qintptr handle)
{
    // The pointer is not kept: as its parent, the server owns the handler until that deletes
    // itself or the destructor does.
    new KResourceThread(handle, &m_properties, m_designerProgram, this);
}

void KResourceServer::shutdown()
{
    if (thread() == QCoreApplication::instance()->thread())
        QCoreApplication::exit(0);
    else
        thread()->exit(0);
}
