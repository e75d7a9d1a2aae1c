/*
 * Chains the client's signals: each time `connected` comes, the topic is subscribed to at QoS 0,
 * and each message received goes out again as its bare payload.
 */
#include "subscriber.h"

#include <QDebug>

Subscriber::Subscriber(const QHostAddress &host, quint16 port, QString topic, QObject *parent)
    : MqttClient(host, port, parent)
    , topic(topic)
{
    connect(this, &MqttClient::connected, this, &Subscriber::onConnected);
    connect(this, &MqttClient::subscribed, this, &Subscriber::onSubscribed);
    connect(this, qOverload<const MqttMessage &>(&MqttClient::received), this, &Subscriber::onReceived);
}

QString Subscriber::getIP() const
{
    qDebug() << "getting ip";
    const QString ip = host().toString();
    qDebug() << ip;
    return ip;
}

void Subscriber::onConnected()
{
    qDebug() << "sub connected=========";
    subscribe(topic, 0);
}

void Subscriber::onSubscribed(QString)
{
    qDebug() << "=========sub subbed";
}

void Subscriber::onReceived(MqttMessage message)
{
    // This is the class's own signal, which hides the base's `received`; the slot listens to the
    // base's, so it does not call itself.
    emit received(message.payload());
}
