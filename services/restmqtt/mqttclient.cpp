/*
 * Runs one libmosquitto connection behind a Qt object. connectToHost() builds a Session from a
 * copy of the current settings, and the session's network thread calls back on connection, loss,
 * subscription and message. These callbacks only post a report to the client's thread, where the
 * session number is checked before any state changes or a signal goes out. The connected flag and
 * the pending subscriptions therefore need no lock, provided callers use the client from its own
 * thread.
 */
#include "mqttclient.h"

#include <QDebug>
#include <QMetaObject>
#include <QNetworkInterface>

#include <mosquitto.h>

#include <mutex>

namespace {

constexpr int KeepAliveSeconds = 60;
constexpr unsigned ReconnectDelaySeconds = 1;
constexpr unsigned ReconnectDelayMaxSeconds = 30;

// A broker on this machine is back the moment it restarts, and trying it
// costs nothing on the network: its client tries again every second.
bool isOnThisMachine(const QHostAddress &host)
{
    // The second test catches a broker given by one of this machine's network addresses instead of
    // a loopback one.
    return host.isLoopback() || QNetworkInterface::allAddresses().contains(host);
}

void initLibrary()
{
    // The library must be initialised before its other calls, and its initialisation is not
    // thread-safe; the flag lets clients in several threads start their sessions.
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}

QString errorText(int result)
{
    return QString::fromUtf8(mosquitto_strerror(result));
}

} // namespace

// One connection of libmosquitto to one broker, with its network thread.
// Everything it reports is posted to the client's thread, tagged with the
// session's number.
class MqttClient::Session
{
public:
    // The settings are copied so that later setters on the client cannot change them under the
    // network thread, and so that isFor() can tell whether they have changed.
    Session(MqttClient *client, quint64 number)
        : m_client(client)
        , m_number(number)
        , m_host(client->m_host)
        , m_port(client->m_port)
        , m_options(client->m_options)
    {
        initLibrary();
        // The last argument comes back as the data pointer of each callback. A null handle is
        // reported by start().
        m_handle = mosquitto_new(nullptr, true, this);
    }

    ~Session()
    {
        if (!m_handle)
            return;
        if (m_running) {
            // Ends the network thread, also while it waits to reconnect.
            mosquitto_disconnect(m_handle);
            // Without force this waits for the thread to end by itself, which it does only after
            // the disconnect above. Once it returns no callback can run, so the handle can be
            // destroyed.
            mosquitto_loop_stop(m_handle, false);
        }
        mosquitto_destroy(m_handle);
    }

    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    bool isFor(const MqttClient &client) const
    {
        return m_host == client.m_host && m_port == client.m_port && m_options == client.m_options;
    }

    // Callbacks, delays, login and TLS are all set before the network thread starts, because the
    // connection may open as soon as it runs. On false the caller discards the session.
    bool start()
    {
        if (!m_handle)
            return fail(QStringLiteral("no client"), MOSQ_ERR_NOMEM);
        mosquitto_connect_callback_set(m_handle, &Session::onConnect);
        mosquitto_disconnect_callback_set(m_handle, &Session::onDisconnect);
        mosquitto_subscribe_callback_set(m_handle, &Session::onSubscribe);
        mosquitto_message_callback_set(m_handle, &Session::onMessage);
        const bool local = isOnThisMachine(m_host);
        // A local broker gets the same lower and upper delay and no growth, so the wait stays at 1
        // s; for others it grows from 1 s to at most 30 s.
        mosquitto_reconnect_delay_set(m_handle, ReconnectDelaySeconds,
                                      local ? ReconnectDelaySeconds : ReconnectDelayMaxSeconds, !local);
        if (!m_options.userName.isEmpty()) {
            // A null password sends none at all, which differs from sending an empty one. Without
            // a user name the login stays anonymous, even if a password is set.
            const int result = mosquitto_username_pw_set(m_handle, m_options.userName.toUtf8().constData(),
                                                         m_options.password.isEmpty()
                                                             ? nullptr
                                                             : m_options.password.toUtf8().constData());
            if (result != MOSQ_ERR_SUCCESS)
                return fail(QStringLiteral("cannot set the user"), result);
        }
        if (m_options.tls && !setUpTls())
            return false;
        // The network thread makes the connection, and makes it again when
        // this first attempt or a later connection fails.
        const int connectResult =
            mosquitto_connect_async(m_handle, m_host.toString().toLatin1().constData(), m_port, KeepAliveSeconds);
        if (connectResult != MOSQ_ERR_SUCCESS)
            qDebug() << "MQTT: first connection to" << m_host.toString() << m_port << "failed:"
                     << errorText(connectResult) << "(trying again)";
        const int loopResult = mosquitto_loop_start(m_handle);
        if (loopResult != MOSQ_ERR_SUCCESS)
            return fail(QStringLiteral("cannot start the network thread"), loopResult);
        // Set only once the thread exists, so that the destructor does not try to stop one that
        // never started.
        m_running = true;
        return true;
    }

    mosquitto *handle() const { return m_handle; }

private:
    bool setUpTls()
    {
        int result = MOSQ_ERR_SUCCESS;
        if (m_options.caFile.isEmpty())
            result = mosquitto_int_option(m_handle, MOSQ_OPT_TLS_USE_OS_CERTS, 1);
        else
            result = mosquitto_tls_set(m_handle, m_options.caFile.toLocal8Bit().constData(), nullptr, nullptr,
                                       nullptr, nullptr);
        // fail() is reached only on an error; it logs the reason and its false becomes the result.
        return result == MOSQ_ERR_SUCCESS || fail(QStringLiteral("cannot set up TLS"), result);
    }

    bool fail(const QString &what, int result) const
    {
        qWarning().noquote() << QStringLiteral("MQTT: %1 for %2:%3: %4")
                                    .arg(what, m_host.toString())
                                    .arg(m_port)
                                    .arg(errorText(result));
        return false;
    }

    // Runs `report` in the client's thread; dropped with the client.
    template<typename Report>
    void post(Report report)
    {
        // Queued, so the network thread never waits for the client's thread. A blocking call could
        // deadlock with the destructor, which waits there for the network thread.
        QMetaObject::invokeMethod(m_client, std::move(report), Qt::QueuedConnection);
    }

    static void onConnect(mosquitto *, void *data, int result)
    {
        auto *session = static_cast<Session *>(data);
        MqttClient *client = session->m_client;
        const quint64 number = session->m_number;
        // The report captures the client and the number by value, not the session, which may be
        // destroyed before the report runs.
        session->post([client, number, result] { client->handleConnected(number, result); });
    }

    static void onDisconnect(mosquitto *, void *data, int)
    {
        auto *session = static_cast<Session *>(data);
        MqttClient *client = session->m_client;
        const quint64 number = session->m_number;
        session->post([client, number] { client->handleDisconnected(number); });
    }

    static void onSubscribe(mosquitto *, void *data, int messageId, int, const int *)
    {
        auto *session = static_cast<Session *>(data);
        MqttClient *client = session->m_client;
        const quint64 number = session->m_number;
        session->post([client, number, messageId] { client->handleSubscribed(number, messageId); });
    }

    static void onMessage(mosquitto *, void *data, const mosquitto_message *message)
    {
        auto *session = static_cast<Session *>(data);
        MqttClient *client = session->m_client;
        const quint64 number = session->m_number;
        // One byte over the limit is enough to refuse it; no more is copied.
        const int kept = qMin(message->payloadlen, MqttMessage::MaxPayloadBytes + 1);
        // The library frees the message after the callback returns, so topic and payload are
        // copied before the report is posted.
        const MqttMessage received(quint16(message->mid), QString::fromUtf8(message->topic),
                                   QByteArray(static_cast<const char *>(message->payload), kept),
                                   quint8(message->qos), message->retain);
        session->post([client, number, received] {
            // Compared when the report runs, not when it is posted, so a message still queued when
            // its session ends is dropped.
            if (number == client->m_sessionNumber)
                emit client->received(received);
        });
    }

    MqttClient *m_client;
    const quint64 m_number;
    const QHostAddress m_host;
    const quint16 m_port;
    const MqttBrokerOptions m_options;
    mosquitto *m_handle = nullptr;
    bool m_running = false;
};

MqttClient::MqttClient(const QHostAddress &host, quint16 port, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_port(port)
{
    // Lets received() carry its message through queued connections to other threads.
    qRegisterMetaType<MqttMessage>();
}

MqttClient::~MqttClient()
{
    // The network thread ends before the object it reports to.
    m_session.reset();
}

void MqttClient::connectToHost()
{
    // A session with the same settings is kept even while it waits to reconnect, since its thread
    // is already trying.
    if (m_session && m_session->isFor(*this))
        return;
    // Ends a session with other settings first, which emits disconnected() if it was connected;
    // this happens even when the new address turns out to be unusable.
    disconnectFromHost();
    if (m_host.isNull() || m_port == 0) {
        qDebug() << "MQTT: no broker address to connect to:" << m_host.toString() << m_port;
        return;
    }
    // Each session gets a fresh number. When session 1 is replaced, disconnectFromHost() moves the
    // number to 2 and the new session becomes 3, so late reports tagged 1 match nothing.
    m_session = std::make_unique<Session>(this, ++m_sessionNumber);
    // A session that could not start has no thread to retry, so it is dropped and the next
    // connectToHost() begins anew.
    if (!m_session->start())
        m_session.reset();
}

void MqttClient::disconnectFromHost()
{
    if (!m_session)
        return;
    m_session.reset();
    // Reports still on their way belong to the session that ended.
    ++m_sessionNumber;
    m_pendingSubscriptions.clear();
    // The signal is emitted here because the library's own report of this disconnect carries an
    // outdated number and is ignored. The flag is cleared first, so slots already see the client
    // as disconnected.
    if (m_connected) {
        m_connected = false;
        emit disconnected();
    }
}

void MqttClient::subscribe(const QString &topic, quint8 qos)
{
    int messageId = 0;
    const int result = m_session ? mosquitto_subscribe(m_session->handle(), &messageId, topic.toUtf8().constData(), qos)
                                 : MOSQ_ERR_NO_CONN;
    if (result != MOSQ_ERR_SUCCESS) {
        qDebug() << "MQTT: cannot subscribe to" << topic << ":" << errorText(result);
        return;
    }
    // The broker's answer may reach the network thread before this line, but its report is queued
    // to the client's thread and so finds the entry in place.
    m_pendingSubscriptions.insert(messageId, topic);
}

void MqttClient::publish(const MqttMessage &message)
{
    // The local copy keeps the payload's bytes alive while the library reads them through the
    // pointer.
    const QByteArray payload = message.payload();
    const int result = m_session ? mosquitto_publish(m_session->handle(), nullptr, message.topic().toUtf8().constData(),
                                                     payload.size(), payload.constData(), message.qos(),
                                                     message.retain())
                                 : MOSQ_ERR_NO_CONN;
    // A failure is only logged, and the caller gets no result. The id shown is the message's own,
    // as the library's id is not asked for.
    if (result != MOSQ_ERR_SUCCESS)
        qDebug() << "MQTT: message" << message.id() << "to" << message.topic()
                 << "not published:" << errorText(result);
}

void MqttClient::handleConnected(quint64 session, int result)
{
    if (session != m_sessionNumber)
        return;
    // Zero means the broker accepted. After a refusal the flag stays as it was and the session is
    // kept.
    if (result != 0) {
        qWarning().noquote() << QStringLiteral("MQTT: the broker %1:%2 refused the connection: %3")
                                    .arg(m_host.toString())
                                    .arg(m_port)
                                    .arg(QString::fromUtf8(mosquitto_connack_string(result)));
        return;
    }
    m_connected = true;
    emit connected();
}

void MqttClient::handleDisconnected(quint64 session)
{
    // The flag ensures that an attempt which never got through does not emit disconnected()
    // without a connected() before it.
    if (session != m_sessionNumber || !m_connected)
        return;
    m_connected = false;
    // Answers still awaited cannot arrive once the connection is lost, and users subscribe again
    // on connected().
    m_pendingSubscriptions.clear();
    emit disconnected();
}

void MqttClient::handleSubscribed(quint64 session, int messageId)
{
    if (session != m_sessionNumber)
        return;
    // take() also removes the entry, so each request is reported at most once; an unknown id gives
    // a null topic and no signal.
    const QString topic = m_pendingSubscriptions.take(messageId);
    if (!topic.isNull())
        emit subscribed(topic);
}
