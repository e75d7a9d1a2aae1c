#include "singleinstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>

#include <unistd.h>

namespace {

constexpr int ConnectWaitMs = 500;

} // namespace

SingleInstance::SingleInstance(const QString &programPath, QObject *parent)
    : QObject(parent)
    , m_key(keyFor(programPath))
{
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptLaterInstance);
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::keyFor(const QString &programPath)
{
    const QByteArray path = QDir::cleanPath(programPath).toUtf8();
    const QByteArray digest = QCryptographicHash::hash(path, QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("hmi_simulator-%1-%2").arg(getuid()).arg(QString::fromLatin1(digest));
}

bool SingleInstance::isRunning()
{
    if (m_decided)
        return m_running;
    m_decided = true;
    m_lock = std::make_unique<QLockFile>(QDir(QDir::tempPath()).filePath(m_key + QStringLiteral(".lock")));
    // A lock is stale only when its process is gone, however long it runs.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock()) {
        // A socket file a dead instance left behind would block the listen.
        QLocalServer::removeServer(m_key);
        m_server.setSocketOptions(QLocalServer::UserAccessOption);
        m_server.listen(m_key);
        return m_running = false;
    }
    m_lock.reset();
    QLocalSocket socket;
    socket.connectToServer(m_key);
    if (socket.waitForConnected(ConnectWaitMs)) {
        socket.write("started again\n");
        socket.waitForBytesWritten(ConnectWaitMs);
    }
    return m_running = true;
}

void SingleInstance::acceptLaterInstance()
{
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        emit startedAgain();
    }
}
