#ifndef MQTTCLIENT_H
#define MQTTCLIENT_H

#include "mqttbrokeroptions.h"
#include "mqttmessage.h"

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QString>

#include <memory>

// An MQTT client for one broker, on libmosquitto (MQTT 3.1.1, a clean
// session under a client id of the library's choosing, 60 s keep-alive).
//
// The connection is run by a thread of libmosquitto's; what it reports comes
// to this object's thread as the signals below. Once connectToHost() has
// been called the client keeps itself connected: after the broker goes away
// it tries again after 1 s, the wait growing up to 30 s; a broker on this
// machine is tried every second, so the client is back within a second of
// the broker's return. A subscription is lost with the connection, so
// users subscribe again on connected().
// Messages published while there is no connection are dropped (QoS 0).
class MqttClient : public QObject
{
    Q_OBJECT

public:
    MqttClient(const QHostAddress &host, quint16 port, QObject *parent = nullptr);
    ~MqttClient() override;

    QHostAddress host() const { return m_host; }
    quint16 port() const { return m_port; }
    // Take effect at the next connectToHost().
    void setHost(const QHostAddress &host) { m_host = host; }
    void setPort(quint16 port) { m_port = port; }
    void setBrokerOptions(const MqttBrokerOptions &options) { m_options = options; }

    bool isConnectedToHost() const { return m_connected; }

    // Connects to the broker set now, unless the client is connected or
    // connecting to it already; a client connected elsewhere goes over.
    void connectToHost();
    void disconnectFromHost();

    void subscribe(const QString &topic, quint8 qos);
    void publish(const MqttMessage &message);

signals:
    void connected();
    void disconnected();
    void subscribed(const QString &topic);
    void received(const MqttMessage &message);

private:
    class Session;

    void handleConnected(quint64 session, int result);
    void handleDisconnected(quint64 session);
    void handleSubscribed(quint64 session, int messageId);

    QHostAddress m_host;
    quint16 m_port;
    MqttBrokerOptions m_options;
    std::unique_ptr<Session> m_session;
    // Numbers the sessions, so that the reports of one that ended are dropped.
    quint64 m_sessionNumber = 0;
    bool m_connected = false;
    // Subscriptions waiting for the broker's answer, by message id.
    QHash<int, QString> m_pendingSubscriptions;
};

#endif // MQTTCLIENT_H
