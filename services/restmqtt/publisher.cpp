/*
 * Publishes finished payloads on one topic and subscribes to that same topic at each connect.
 */
#include "publisher.h"

Publisher::Publisher(const QHostAddress &host, quint16 port, QString topic, QObject *parent)
    : MqttClient(host, port, parent)
    , topic(topic)
{
    connect(this, &MqttClient::connected, this, &Publisher::onConnected);
    connect(this, &MqttClient::disconnected, this, &Publisher::onDisconnected);
}

void Publisher::syncSetting(const QHostAddress &host, quint16 port, QString topic)
{
    if (host != this->host())
        setHost(host);
    if (port != this->port())
        setPort(port);
    if (topic == this->topic)
        return;
    // Stored as well, since onConnected() subscribes to the topic held at that time.
    this->topic = topic;
    subscribe(topic, 0);
}

void Publisher::onConnected()
{
    subscribe(topic, 0);
}

void Publisher::onPublish(QByteArray json)
{
    publish(MqttMessage(tid, topic, json, 0, false, false));
    // Advanced after the message took its id, so the first one carries 0.
    ++tid;
}

void Publisher::onDisconnected()
{
}
