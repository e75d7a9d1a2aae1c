/*
 * Turns each call into a frame on one TCP socket and, where an answer is due, blocks until it is
 * decoded. After connect(), requests pass through sendOnly(), exchange() adds the wait for the
 * reply, and decoded() turns its payload into the result type. Apart from this, tryConnectServer()
 * sends a ready word over a local socket and sets the flag that waitForCMDReady() polls; that flag
 * says nothing about the TCP connection.
 */
#include "kresourceclient.h"

#include "kresource.h"
#include "kresourceconnection.h"
#include "kresourceendpoint.h"
#include "messageboxhook.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QLocalSocket>
#include <QLocale>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QtDebug>

using namespace KResourceFrame;

KResourceClient *KResourceClient::m_instance = nullptr;

namespace {

constexpr int ReadyConnectWaitMs = 1000;
constexpr int ReadyWriteWaitMs = 30000;
constexpr qint16 ReadyWord = 27;

} // namespace

KResourceClient *KResourceClient::getInstance()
{
    if (!m_instance)
        m_instance = new KResourceClient;
    return m_instance;
}

KResourceClient::KResourceClient(QObject *parent)
    : QObject(parent)
    , m_localSocket(new QLocalSocket(this))
{
}

bool KResourceClient::connect(QString)
{
    // Each call starts on a new socket, so no bytes of an earlier connection remain; on the first
    // call the pointer is null and the delete does nothing.
    delete m_socket;
    m_socket = new QTcpSocket(this);
    const KResourceEndpoint::Waits waits = KResourceEndpoint::waits();
    // With the defaults, 30 tries of up to 10000 ms can block for 300 seconds; a refused
    // connection fails sooner. The waits are read once, the port again on each try.
    for (int attempt = 0; attempt < waits.connectTries; ++attempt) {
        m_socket->connectToHost(QHostAddress::LocalHost, KResourceEndpoint::port(), QIODevice::ReadWrite);
        if (m_socket->waitForConnected(waits.connectWaitMs))
            return true;
        // Puts the socket back to unconnected, as connectToHost() does not start while a try is
        // still pending.
        m_socket->abort();
    }
    MessageBoxHook::warning(nullptr, tr("Error in opening database"),
                            tr("Error in opening database. Please restart the editor or contact your IT service."));
    // Queued, so that it also ends a loop that starts only after this call.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { QCoreApplication::exit(-1); }, Qt::QueuedConnection);
    return false;
}

bool KResourceClient::sendOnly(quint16 code, const QByteArray &payload)
{
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState) {
        qDebug() << "resource client: not connected, command" << code << "not sent";
        return false;
    }
    KResourceConnection connection(m_socket, KResourceEndpoint::waits().replyWaitMs);
    if (connection.send(code, payload))
        return true;
    // Part of the frame may already be out, and the server would take the next frame for the rest
    // of it, so the connection cannot be used again.
    m_socket->abort();
    return false;
}

// A reply is only taken for a request that went out whole; an error reply,
// or none within the wait, leaves the reply empty.
bool KResourceClient::exchange(quint16 code, const QByteArray &payload, QByteArray &reply)
{
    reply.clear();
    if (!sendOnly(code, payload))
        return false;
    KResourceConnection connection(m_socket, KResourceEndpoint::waits().replyWaitMs);
    Frame frame;
    // An error reply has been read whole, so the connection stays usable. After a timeout
    // receive() has aborted the socket, so a late reply cannot be taken for the next request's.
    if (!connection.receive(frame) || frame.code != cmdResult)
        return false;
    reply = frame.payload;
    return true;
}

template<typename T>
T KResourceClient::decoded(quint16 code, const QByteArray &payload)
{
    QByteArray reply;
    T value{};
    // A read that fails halfway may have changed the value, so it is reset. Callers get false, an
    // empty text or an invalid variant, and cannot tell a failed call from such an answer.
    if (exchange(code, payload, reply) && !read(reply, value))
        value = T{};
    return value;
}

QString KResourceClient::getServerVersion()
{
    return decoded<QString>(cmdServerVersion, {});
}

void KResourceClient::shutdownServer()
{
    sendOnly(cmdShutdown, {});
}

QString KResourceClient::echo(QString text)
{
    return decoded<QString>(cmdEcho, payload(text));
}

QVariant KResourceClient::getValue(const QString &id)
{
    return decoded<QVariant>(cmdGetStringValue, payload(id));
}

bool KResourceClient::setValue(const QString &id, QVariant value)
{
    return decoded<bool>(cmdSetStringValue, payload(id, value));
}

QByteArray KResourceClient::getObjectData(const QString &id)
{
    QByteArray reply;
    // Object bytes come as the bare payload, not in data-stream form, so they bypass decoded().
    exchange(cmdGetObjectValue, payload(id), reply);
    return reply;
}

bool KResourceClient::setObjectData(const QString &id, QByteArray &data)
{
    return decoded<bool>(cmdSetObjectValue, payload(id, data));
}

bool KResourceClient::setObjectKey(const QString &currentId, const QString &newId)
{
    return decoded<bool>(cmdSetObjectKey, payload(currentId, newId));
}

void KResourceClient::openWXR(QString &path)
{
    path = QLatin1Char('"') + path + QLatin1Char('"');
    sendOnly(cmdOpenWXR, payload(path));
}

bool KResourceClient::setConnectedProperty(QString name, QString value)
{
    return decoded<bool>(cmdSetConnectProperty, payload(name, value));
}

QString KResourceClient::getConnectedProperty(QString name)
{
    return decoded<QVariant>(cmdGetConnectProperty, payload(name)).toString();
}

QString KResourceClient::applicationLocale()
{
    // A failed call gives an invalid variant and so a null text, which also falls back to the
    // system locale.
    const QString locale = getValue(KResource::LocaleId).toString();
    return locale.isNull() ? QLocale::system().name() : locale;
}

bool KResourceClient::setApplicationLocale(QString &locale)
{
    if (locale == applicationLocale())
        return false;
    setValue(KResource::LocaleId, locale);
    return true;
}

bool KResourceClient::waitForCMDReady(int ms)
{
    if (m_ready)
        return true;
    // Division rounds towards zero, so -499 to 499 give one look, while -500 would give none. For
    // 1200 there are 1200 / 500 + 1 = 3 looks, each after a 500 ms sleep.
    if (ms < -499)
        return false;
    const int looks = ms / ReadySleepMs + 1;
    for (int look = 0; look < looks; ++look) {
        QThread::msleep(ReadySleepMs);
        if (m_ready)
            return true;
    }
    return false;
}

void KResourceClient::test()
{
    qDebug().noquote() << getServerVersion();
    qDebug().noquote() << echo(QStringLiteral("Echosdfgh....."));
}

void KResourceClient::tryConnectServer()
{
    // Counted before the try, so a count of 1 means exactly one. The default 20 tries, with 19
    // pauses between them, take up to about 39 seconds.
    --m_retriesLeft;
    m_localSocket->connectToServer(m_serverName, QIODevice::ReadWrite);
    if (!m_localSocket->waitForConnected(ReadyConnectWaitMs)) {
        m_localSocket->abort();
        if (m_retriesLeft > 0)
            QTimer::singleShot(ReadyRetryMs, this, &KResourceClient::tryConnectServer);
        else
            qDebug() << "connect to server error";
        return;
    }
    QDataStream out(m_localSocket);
    prepare(out);
    out << ReadyWord;
    m_localSocket->flush();
    // The wait is only for bytes that flush() left behind. It must come before abort(), which
    // throws unsent bytes away.
    if (m_localSocket->bytesToWrite() > 0)
        m_localSocket->waitForBytesWritten(ReadyWriteWaitMs);
    m_localSocket->abort();
    // Set before the signal, so that a slot it calls already finds waitForCMDReady() true.
    m_ready = true;
    emit sigConnected();
}
