/*
 * Gives the tests a private port, raw socket access, a look into the database from outside and a
 * server running on its own thread. The socket table and the port have to be set up before a
 * server starts, since it reads the port while being constructed and checks the owner of each peer
 * it accepts.
 */
#include "resourcetesting.h"

#include "kresource.h"
#include "kresourceendpoint.h"
#include "heldport.h"
#include "rootfolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>

void ResourceTesting::showKernelSocketTable()
{
    const QString table = RootFolder::path(QStringLiteral("/proc/net/tcp"));
    if (QFileInfo::exists(table))
        return;
    QDir().mkpath(QFileInfo(table).path());
    QFile::link(QStringLiteral("/proc/net/tcp"), table);
}

void ResourceTesting::useOwnPort()
{
    // One port for the whole test program, held so that no other takes it.
    static const HeldPort held;
    KResourceEndpoint::setPort(held.port());
    // Three connect tries, 2000 ms for a connect and 5000 ms for a reply. Calling this before each
    // test also undoes the waits a previous test has set.
    KResourceEndpoint::setWaits({3, 2000, 5000});
}

QTcpSocket *ResourceTesting::connectRaw(QTcpSocket &socket)
{
    socket.connectToHost(QHostAddress::LocalHost, KResourceEndpoint::port());
    return socket.waitForConnected(5000) ? &socket : nullptr;
}

// Returns at most `count` bytes and leaves any surplus in the socket for the next call. The result
// is shorter when the time runs out or the peer closes first.
QByteArray ResourceTesting::exchangeRaw(QTcpSocket &socket, const QByteArray &request, int count, int waitMs)
{
    socket.write(request);
    socket.waitForBytesWritten(waitMs);
    QByteArray reply;
    QElapsedTimer timer;
    timer.start();
    while (reply.size() < count && timer.elapsed() < waitMs) {
        // Buffered bytes are taken before waiting, because waitForReadyRead() waits for new data
        // only.
        if (socket.bytesAvailable() > 0 || socket.waitForReadyRead(int(waitMs - timer.elapsed())))
            reply += socket.read(count - reply.size());
        else if (socket.state() != QAbstractSocket::ConnectedState)
            break;
    }
    return reply;
}

bool ResourceTesting::closedByPeer(QTcpSocket &socket, int waitMs)
{
    QElapsedTimer timer;
    timer.start();
    while (socket.state() == QAbstractSocket::ConnectedState && timer.elapsed() < waitMs) {
        // At least 1 ms, since Qt takes -1 as a wait without limit. What arrives is read and
        // thrown away; only the state of the socket counts.
        socket.waitForReadyRead(int(qMax<qint64>(1, waitMs - timer.elapsed())));
        socket.readAll();
    }
    return socket.state() != QAbstractSocket::ConnectedState;
}

QString ResourceTesting::sqlite3(const QString &file, const QString &query)
{
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {file, query});
    if (!sqlite.waitForFinished(10000))
        return QStringLiteral("sqlite3 did not finish");
    return QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed();
}

ServerThread::ServerThread(const QString &designerProgram)
    : m_designerProgram(designerProgram)
{
}

ServerThread::~ServerThread()
{
    quit();
    wait();
}

// The server's thread writes m_start before it releases the semaphore, so a successful acquire
// makes the result readable here.
KResourceServer::Start ServerThread::startServer()
{
    start();
    m_started.tryAcquire(1, 10000);
    return m_start;
}

// The server is created here so that it belongs to this thread and its sockets are served by this
// loop. The inner block destroys it, and its handlers with it, before the store they use is
// dropped.
void ServerThread::run()
{
    bool listened = false;
    {
        KResourceServer server;
        server.setDesignerProgram(m_designerProgram);
        m_start = server.startResult();
        listened = server.isListened();
        m_started.release();
        if (listened)
            exec();
    }
    // Only a server that listened opened the store.
    if (listened)
        KResource::dropInstance();
}
